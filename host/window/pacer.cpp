/*
 * Two anchors taken together, one on the wall clock and one in virtual time, let a virtual time be
 * turned into a wall deadline. wait_ahead() notes how far it watched, and hold() uses that to skip
 * a second look.
 */
#include "host/window/pacer.h"

#include <thread>

#include "host/pacing.h"

namespace host::window {

namespace {
// A wait that watched the window system this recently needs no new look.
constexpr auto kFreshWatch = std::chrono::milliseconds(1);
}  // namespace

void Pacer::anchor(pc::Nanos now) {
  wall_anchor_ = Clock::now();
  virtual_anchor_ = now;
}

void Pacer::hold(pc::Nanos now, bool watch, const std::function<void()>& on_input) {
  auto target = wall_for(now);
  const auto wall = Clock::now();
  // Moving both anchors makes the lag zero, so lost time is not made up.
  if (wall - target > std::chrono::nanoseconds(kMaxLagNs)) {
    wall_anchor_ = wall;
    virtual_anchor_ = now;
    target = wall;
  }
  if (target <= wall && wall - watched_to_ < kFreshWatch) return;
  if (wait_.wait_until(target, wall, watch)) {
    on_input();
    // Input ended the wait early; the remainder is slept without watching again.
    std::this_thread::sleep_until(target);
  }
}

bool Pacer::wait_ahead(pc::Nanos until, pc::Nanos ahead) {
  const Clock::time_point wall = Clock::now();
  const Clock::time_point deadline = wall_for(until - ahead);
  if (deadline <= wall) return false;
  if (wait_.wait_until(deadline, wall, true)) return true;
  watched_to_ = deadline;
  return false;
}

pc::Nanos Pacer::reached() const {
  return virtual_anchor_ + std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wall_anchor_).count();
}

}  // namespace host::window
