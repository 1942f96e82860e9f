/*
 * Renders the speaker's timeline by cutting each request into segments between changes. render()
 * skips changes already applied, applies each new one at its first sample, then fills up to the
 * next. The state left at the end carries into the next call, so chunks join seamlessly.
 */
#include "host/square_wave.h"

#include <algorithm>

namespace host {

SquareWave::SquareWave(int sample_rate_hz, std::int16_t amplitude)
    : sample_rate_hz_(sample_rate_hz), amplitude_(amplitude) {}

std::int64_t SquareWave::first_sample_at(pc::Nanos t) const {
  if (t <= 0) return 0;
  // 128 bits, because at 48,000 Hz the product would pass 64 bits after about 53 hours.
  const __int128 num = static_cast<__int128>(t) * sample_rate_hz_;
  // Rounds up: at 48,000 Hz, 20,833 ns gives sample 1 and 20,834 ns gives sample 2.
  return static_cast<std::int64_t>((num + pc::kNanosPerSecond - 1) / pc::kNanosPerSecond);
}

std::int64_t SquareWave::pit_ticks_at_sample(std::int64_t n) const {
  return static_cast<std::int64_t>(static_cast<__int128>(n) * pc::kPitClockHz / sample_rate_hz_);
}

void SquareWave::apply(const pc::SpeakerChange& change, std::int64_t at_sample) {
  // The timer counts a divisor of 0 as 65536.
  const std::uint32_t divisor = change.divisor == 0 ? 65536u : change.divisor;
  if (divisor != divisor_) {
    divisor_ = divisor;
    // Rounded as in render(), so the phase here is 0 and the new tone starts high.
    phase_origin_ = pit_ticks_at_sample(at_sample);
  }
  on_ = change.on;
  applied_until_ = change.at;
}

void SquareWave::render(const std::vector<pc::SpeakerChange>& timeline, std::int16_t* out, std::size_t count) {
  const std::int64_t end = next_sample_ + static_cast<std::int64_t>(count);
  std::size_t index = 0;
  while (index < timeline.size() && timeline[index].at <= applied_until_) ++index;

  std::int64_t n = next_sample_;
  while (n < end) {
    // Changes that take effect at or before sample n.
    while (index < timeline.size() && first_sample_at(timeline[index].at) <= n) {
      apply(timeline[index], first_sample_at(timeline[index].at));
      ++index;
    }
    std::int64_t segment_end = end;
    // Later than n, since the loop above consumed every change due by n; each pass therefore
    // advances.
    if (index < timeline.size()) segment_end = std::min(segment_end, first_sample_at(timeline[index].at));

    const bool audible = on_ && static_cast<std::int64_t>(divisor_) * sample_rate_hz_ >= 2 * pc::kPitClockHz;
    if (!audible) {
      for (; n < segment_end; ++n) *out++ = 0;
    } else {
      // A divisor of 5 gives 3 high ticks and 2 low.
      const std::int64_t high_ticks = (divisor_ + 1) / 2;  // mode 3: high for the longer half
      for (; n < segment_end; ++n) {
        const std::int64_t phase = (pit_ticks_at_sample(n) - phase_origin_) % divisor_;
        *out++ = phase < high_ticks ? amplitude_ : static_cast<std::int16_t>(-amplitude_);
      }
    }
  }
  next_sample_ = end;
}

}  // namespace host
