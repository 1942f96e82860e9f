/*
 * Adds up consecutive silence to tell whether each batch of samples is played, skipped or stops
 * the sound.
 */
#include "host/front_end_sound.h"

#include <algorithm>

namespace host {

bool all_silent(const std::vector<std::int16_t>& samples) {
  return std::all_of(samples.begin(), samples.end(), [](std::int16_t v) { return v == 0; });
}

SilenceWatch::Verdict SilenceWatch::next(bool silent, pc::Nanos duration, bool playing) {
  if (!silent) {
    silent_ns_ = 0;
    return Verdict::kPlay;
  }
  silent_ns_ += duration;
  if (!playing) return Verdict::kSkip;
  // With silent batches of 500 ms, the fourth reaches 2,000 ms and stops.
  return silent_ns_ >= kSoundIdleNs ? Verdict::kStop : Verdict::kPlay;
}

}  // namespace host
