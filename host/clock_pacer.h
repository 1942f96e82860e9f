// Holds a machine's virtual time to a front end's clock: a virtual moment is
// reached when the clock has gone as far since the anchor. When the machine
// has fallen far behind (the host was busy or suspended, the page was in
// the background) the anchor moves to it rather than racing to catch up.
// A program that works without waiting still gives the front end a turn (a
// wait at a moment already reached, in which it looks for input) when no
// wait has given it one for a while.
//
// The clock and its waits are the front end's (PaceClock): the window's are
// the steady clock and a wait on the window system, the page's the page's
// clock and a return to the browser, a test's a fake that records its
// waits; the pacing itself is this one class.
#pragma once

#include <functional>

#include "pc/time.h"

namespace host {

// What the pacer asks of a front end.
class PaceClock {
 public:
  virtual ~PaceClock() = default;
  // The front end's clock, in nanoseconds from a moment of its own.
  virtual pc::Nanos clock_now() const = 0;
  // How a wait ended.
  enum class Waited {
    kInput,  // early, on input (only when watching)
    kTurn,   // at the deadline, the front end having looked for input
    kSlept,  // at the deadline, without a look
  };
  // Waits until the clock reaches `deadline` (`now`: the clock now; a
  // deadline passed still gives the front end its turn, if it takes one).
  // With `watch`, ends early when input comes.
  virtual Waited wait_for(pc::Nanos deadline, pc::Nanos now, bool watch) = 0;
};

class ClockPacer {
 public:
  // `turn_every`: how long a program may run on without the front end
  // having had a turn.
  ClockPacer(PaceClock& clock, pc::Nanos turn_every) : clock_(clock), turn_every_(turn_every) {}

  // Virtual time `now` is the clock's now.
  void anchor(pc::Nanos now);

  // Waits until the clock reaches virtual time `now`. If input comes
  // meanwhile (and `watch`), calls `on_input` and waits on without
  // watching. A moment already reached waits only to give the front end
  // its turn, when none was given within `turn_every`.
  void hold(pc::Nanos now, bool watch, const std::function<void()>& on_input = {});

  // Waits while virtual time `until` is ahead of the clock, watching for
  // input; true if input ended the wait early.
  bool wait_ahead(pc::Nanos until);

  // The virtual time the clock has reached.
  pc::Nanos reached() const { return virtual_anchor_ + (clock_.clock_now() - clock_anchor_); }

  // The clock's time at virtual time `t`.
  pc::Nanos clock_for(pc::Nanos t) const { return clock_anchor_ + (t - virtual_anchor_); }

 private:
  // A wait to `deadline`: true if input ended it.
  bool wait(pc::Nanos deadline, pc::Nanos now, bool watch);

  PaceClock& clock_;
  const pc::Nanos turn_every_;
  pc::Nanos clock_anchor_ = 0;
  pc::Nanos virtual_anchor_ = 0;
  pc::Nanos turn_to_ = 0;  // the last wait gave the front end its turn up to here (clock time)
  bool turned_ = false;    // any wait has
};

}  // namespace host
