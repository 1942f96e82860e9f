// The window's clock for the pacing (host/clock_pacer.h): the steady clock,
// and waits that watch the window system (host/window/event_wait.h), so
// that input arriving meanwhile is taken at once.
#pragma once

#include <chrono>

#include "host/clock_pacer.h"
#include "host/window/event_wait.h"

namespace host::window {

class WindowClock final : public PaceClock {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WindowClock(const EventWait& wait) : wait_(wait) {}

  pc::Nanos clock_now() const override { return nanos(Clock::now()); }
  Waited wait_for(pc::Nanos deadline, pc::Nanos now, bool watch) override;

  static pc::Nanos nanos(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  }
  static Clock::time_point time_point(pc::Nanos t) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(t)));
  }

 private:
  const EventWait& wait_;
};

}  // namespace host::window
