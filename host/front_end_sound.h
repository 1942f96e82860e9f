// What the window's sound device and the page's sound share: the speaker's
// volume, and when a silent speaker's sound is stopped. A silent speaker
// queues nothing while the sound is stopped; after a while of silence a
// playing sound is stopped (what is queued is silence too: nothing is cut
// off); the next sound starts it again.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/time.h"

namespace host {

// A moderate volume for a square wave.
constexpr std::int16_t kSpeakerAmplitude = 5'000;
// After this long without a sound the sound stops.
constexpr pc::Nanos kSoundIdleNs = 2'000 * pc::kNanosPerMilli;

// Whether every sample is silence.
bool all_silent(const std::vector<std::int16_t>& samples);

class SilenceWatch {
 public:
  enum class Verdict {
    kPlay,  // queue the samples (start the sound if it is stopped)
    kSkip,  // silence while the sound is stopped: nothing to queue
    kStop,  // silent long enough: stop the sound, queue nothing
  };
  // Samples lasting `duration` were rendered, `silent` or not, with the
  // sound `playing` or stopped: what to do with them.
  Verdict next(bool silent, pc::Nanos duration, bool playing);

 private:
  pc::Nanos silent_ns_ = 0;  // how long the speaker has been silent
};

}  // namespace host
