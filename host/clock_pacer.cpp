/*
 * Maps virtual time to the front end's clock through a pair of anchors, and records in wait when
 * the front end last had its turn, which hold consults.
 */
#include "host/clock_pacer.h"

#include <algorithm>

#include "host/pacing.h"

namespace host {

void ClockPacer::anchor(pc::Nanos now) {
  clock_anchor_ = clock_.clock_now();
  virtual_anchor_ = now;
}

void ClockPacer::hold(pc::Nanos now, bool watch, const std::function<void()>& on_input) {
  const pc::Nanos wall = clock_.clock_now();
  pc::Nanos target = clock_for(now);
  if (wall - target > kMaxLagNs) {
    clock_anchor_ = wall;
    virtual_anchor_ = now;
    target = wall;
  }
  // With turn_every_ at 10 and a turn up to 100, a moment already reached returns at once at clock
  // 105 but waits at 110.
  if (target <= wall && turned_ && wall - turn_to_ < turn_every_) return;
  if (wait(target, wall, watch)) {
    if (on_input) on_input();
    wait(target, clock_.clock_now(), false);
  }
}

bool ClockPacer::wait_ahead(pc::Nanos until) {
  const pc::Nanos wall = clock_.clock_now();
  const pc::Nanos deadline = clock_for(until);
  if (deadline <= wall) return false;
  return wait(deadline, wall, true);
}

bool ClockPacer::wait(pc::Nanos deadline, pc::Nanos now, bool watch) {
  switch (clock_.wait_for(deadline, now, watch)) {
    case PaceClock::Waited::kInput:
      return true;
    case PaceClock::Waited::kTurn:
      // For a deadline already passed, the turn counts from now.
      turn_to_ = std::max(deadline, now);
      turned_ = true;
      return false;
    case PaceClock::Waited::kSlept:
      return false;
  }
  return false;
}

}  // namespace host
