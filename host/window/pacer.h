// Holds the machine's virtual time to the wall clock: a virtual moment is
// reached when the wall clock has gone as far since the anchor. Waits watch
// the window system (host/window/event_wait.h), so input that arrives
// meanwhile is taken at once. When the machine has fallen far behind (the
// host was busy or suspended), the anchor moves to it rather than racing to
// catch up.
#pragma once

#include <chrono>
#include <functional>

#include "host/window/event_wait.h"
#include "pc/time.h"

namespace host::window {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Pacer(const EventWait& wait) : wait_(wait) {}

  // Virtual time `now` is the wall clock's now.
  void anchor(pc::Nanos now);

  // Waits until the wall clock reaches virtual time `now`. If the window
  // system has input meanwhile (and `watch`), calls `on_input` and waits on.
  // A moment already reached looks for input only if no wait has watched
  // for it just before.
  void hold(pc::Nanos now, bool watch, const std::function<void()>& on_input);

  // Waits while virtual time `until` is more than `ahead` in front of the
  // wall clock; true if it ended early on input from the window system.
  bool wait_ahead(pc::Nanos until, pc::Nanos ahead);

  // The virtual time the wall clock has reached.
  pc::Nanos reached() const;

  Clock::time_point wall_for(pc::Nanos virtual_time) const {
    return wall_anchor_ + std::chrono::nanoseconds(virtual_time - virtual_anchor_);
  }

 private:
  const EventWait& wait_;
  Clock::time_point watched_to_{};  // the last wait watched the window system up to here
  Clock::time_point wall_anchor_{};
  pc::Nanos virtual_anchor_ = 0;
};

}  // namespace host::window
