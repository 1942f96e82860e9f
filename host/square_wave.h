// The PC speaker's sound: its timeline of changes (pc::Speaker), stamped
// with virtual time, rendered as 16-bit samples of a square wave at
// kPitClockHz / divisor while the speaker is on and silence while it is off.
// Everything is integer arithmetic on absolute sample numbers, so the same
// timeline always gives the same samples, whatever the chunk sizes: a
// headless run renders it all at the end, the window front end streams it to
// the audio device in chunks.
//
// The wave's phase is counted in timer ticks from the sample at which the
// divisor last changed; switching the speaker off and on with the same divisor
// continues the same wave. Tones above half the sample rate cannot be
// represented and are rendered as silence (no one could hear them anyway).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/speaker.h"
#include "pc/time.h"

namespace host {

class SquareWave {
 public:
  static constexpr int kDefaultSampleRate = 48'000;
  static constexpr std::int16_t kDefaultAmplitude = 8'000;

  explicit SquareWave(int sample_rate_hz = kDefaultSampleRate, std::int16_t amplitude = kDefaultAmplitude);

  int sample_rate_hz() const { return sample_rate_hz_; }

  // The first sample at or after virtual time t (sample n sounds at n / rate s).
  std::int64_t first_sample_at(pc::Nanos t) const;
  // Number of samples that lie before virtual time t.
  std::int64_t samples_before(pc::Nanos t) const { return first_sample_at(t); }

  // The next sample render() produces.
  std::int64_t next_sample() const { return next_sample_; }

  // Renders the next `count` samples into `out`. `timeline` must hold every
  // change up to the end of those samples; changes already rendered may have
  // been discarded from its front (pc::Speaker::discard_before).
  void render(const std::vector<pc::SpeakerChange>& timeline, std::int16_t* out, std::size_t count);

 private:
  std::int64_t pit_ticks_at_sample(std::int64_t n) const;
  void apply(const pc::SpeakerChange& change, std::int64_t at_sample);

  int sample_rate_hz_;
  std::int16_t amplitude_;
  std::int64_t next_sample_ = 0;

  // The state in force at next_sample_.
  pc::Nanos applied_until_ = -1;  // changes stamped at or before this time are applied
  bool on_ = false;
  std::uint32_t divisor_ = 65536;
  std::int64_t phase_origin_ = 0;  // timer ticks at the sample where the divisor last changed
};

}  // namespace host
