/*
 * Turns the pacing's nanosecond deadlines into steady-clock waits.
 */
#include "host/window/window_clock.h"

namespace host::window {

PaceClock::Waited WindowClock::wait_for(pc::Nanos deadline, pc::Nanos now, bool watch) {
  if (wait_.wait_until(time_point(deadline), time_point(now), watch)) return Waited::kInput;
  // Without input, `watch` alone picks the result; the deadline is not checked here.
  return watch ? Waited::kTurn : Waited::kSlept;
}

}  // namespace host::window
