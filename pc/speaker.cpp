/*
 * Records speaker changes in call order without sorting, so times must not go backwards, and trims
 * old ones.
 */
#include "pc/speaker.h"

#include <algorithm>

namespace pc {

void Speaker::set(Nanos at, bool on, std::uint32_t divisor) {
  // While the speaker stays off, a new divisor is inaudible: it is remembered but adds no entry.
  if (on == current_.on && (!on || divisor == current_.divisor)) {
    current_.divisor = divisor;
    return;
  }
  current_ = SpeakerChange{at, on, divisor};
  if (!timeline_.empty() && timeline_.back().at == at) {
    timeline_.back() = current_;
  } else {
    timeline_.push_back(current_);
  }
}

void Speaker::discard_before(Nanos t) {
  auto first_kept = std::find_if(timeline_.begin(), timeline_.end(),
                                 [t](const SpeakerChange& c) { return c.at >= t; });
  if (first_kept == timeline_.begin()) return;
  SpeakerChange in_force = *(first_kept - 1);
  timeline_.erase(timeline_.begin(), first_kept);
  // With changes at 10 and 30, discarding before 20 leaves 20, restating the state from 10, and
  // 30.
  if (timeline_.empty() || timeline_.front().at > t) {
    in_force.at = t;
    timeline_.insert(timeline_.begin(), in_force);
  }
}

}  // namespace pc
