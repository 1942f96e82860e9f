// The player's keys on their way into the machine (host::KeyEntry), each
// recorded as it enters. The break that closing the window and the
// terminal's signals send takes the same way, after the keys taken before it.
#pragma once

#include <vector>

#include "host/key_entry.h"
#include "host/window/recorder.h"
#include "pc/machine.h"

namespace host::window {

class WindowKeys {
 public:
  WindowKeys(pc::Machine& machine, Recorder& recorder);
  void cancel() { entry_.cancel(); }

  // The keys taken at `now` enter now, or at the next whole millisecond.
  void enter(pc::Nanos now, const std::vector<KeyPress>& presses) { entry_.enter(now, presses); }

  // The way out, as closing the window and the terminal's signals take it:
  // the control break, which ends the program however it is paused.
  void control_break(pc::Nanos now);

  // The way out was taken, or the player's Ctrl+Break entered.
  bool break_requested() const { return break_requested_ || entry_.break_entered(); }

 private:
  pc::Machine& machine_;
  KeyEntry entry_;
  bool break_requested_ = false;
};

}  // namespace host::window
