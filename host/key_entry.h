// The player's keys on their way into the machine, as both front ends take
// them: each enters at a whole millisecond of virtual time (held back by an
// event of its own when a handler has carried the clock past one), in the
// order taken, by the BIOS's pause rules: while the PC is paused a key that
// does not end the pause (Pause again) is neither pressed nor told of; one
// that ends it is pressed, and the BIOS throws it away.
#pragma once

#include <functional>
#include <vector>

#include "host/script_key.h"
#include "host/typed_key.h"
#include "pc/machine.h"

namespace host {

class KeyEntry {
 public:
  // How a key enters: as pressed, with the lock keys' state the BIOS's; or
  // in its script form (host/script_key.h), as a replay of a recording
  // enters it, which a recording then writes.
  enum class Form { kAsPressed, kAsReplayed };
  // Told of each key as it enters (in its script form with kAsReplayed).
  using Entered = std::function<void(pc::Nanos at, const ScriptKey& key)>;
  // A step of the front end's that runs in the keys' order (at a whole millisecond).
  using Step = std::function<void(pc::Nanos at)>;

  KeyEntry(pc::Machine& machine, Form form, Entered entered = {});
  KeyEntry(const KeyEntry&) = delete;
  KeyEntry& operator=(const KeyEntry&) = delete;
  // No held key enters any more.
  void cancel();

  // The keys taken at `now` enter now, or at the next whole millisecond.
  void enter(pc::Nanos now, const std::vector<KeyPress>& presses);
  // `step` runs now, or at the next whole millisecond after the keys held back.
  void then(pc::Nanos now, Step step);
  // One key enters now (a whole millisecond), from a step.
  void press(pc::Nanos now, const KeyPress& press);

  // A control break has entered while the program was not paused.
  bool break_entered() const { return break_entered_; }

 private:
  struct Entry {
    KeyPress press;
    Step step;  // instead of the press, when given
  };
  void enter_or_hold(pc::Nanos now, Entry entry);
  void enter_one(pc::Nanos now, const Entry& entry);
  void enter_held();

  pc::Machine& machine_;
  const Form form_;
  Entered entered_;
  pc::Scheduler::Source source_;
  std::vector<Entry> held_;
  bool break_entered_ = false;
};

}  // namespace host
