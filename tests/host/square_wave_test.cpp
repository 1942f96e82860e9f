/*
 * Renders timed speaker changes to 48 kHz signed 16-bit samples and checks the square wave's
 * pitch, duty, phase and silence. The tests build a timeline by hand or through pc::Speaker, pass
 * it through a SquareWave, then compare samples or the distances between rising edges. A
 * SquareWave carries its place in time from one render call to the next, so consecutive calls must
 * fill consecutive stretches of output.
 */
#include "host/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>

namespace host {
namespace {

constexpr pc::Nanos ms(std::int64_t n) { return n * pc::kNanosPerMilli; }

// One wave serves all the chunks, and the last is cut to fit: 6000 samples by 317 end with a chunk
// of 294. A chunk of 0 would never finish.
std::vector<std::int16_t> render_all(const std::vector<pc::SpeakerChange>& timeline, std::size_t count,
                                     std::size_t chunk) {
  SquareWave wave;
  std::vector<std::int16_t> out(count);
  for (std::size_t at = 0; at < count; at += chunk) wave.render(timeline, out.data() + at, std::min(chunk, count - at));
  return out;
}

// Searches from <= i < to. Silence counts as low, so a tone starting after silence gives an edge;
// index 0 has no predecessor and is never reported.
std::vector<std::size_t> rising_edges(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  std::vector<std::size_t> edges;
  for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
    if (s[i] > 0 && s[i - 1] <= 0) edges.push_back(i);
  }
  return edges;
}

TEST(SquareWave, ToneHasItsPeriodAndStartsAtItsSample) {
  const std::uint32_t divisor = 2386;  // 500.08 Hz: 95.98 samples per period at 48 kHz
  // On at 10.0104 ms: the first sample at or after it is 481 (10.0208 ms).
  const std::vector<pc::SpeakerChange> timeline = {{10'010'400, true, divisor}, {ms(510), false, divisor}};
  const auto s = render_all(timeline, 48'000, 48'000);
  for (std::size_t i = 0; i < 481; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_EQ(s[481], 8000);
  const double period = static_cast<double>(divisor) * 48'000 / pc::kPitClockHz;
  // Starting at 482 leaves out the tone's own start at 481, so edges[0] is one full period later.
  const auto edges = rising_edges(s, 482, 24'480);
  ASSERT_GE(edges.size(), 200u);
  for (std::size_t k = 0; k < edges.size(); ++k) {
    // Edge k+1 after the start lies within a sample of its exact place.
    EXPECT_NEAR(static_cast<double>(edges[k]), 481 + (k + 1) * period, 1.0) << k;
  }
  // Whole-sample rounding moves an edge by less than one sample; spread over some 249 periods that
  // is about 0.004, within the 0.01 allowed.
  EXPECT_NEAR(static_cast<double>(edges.back() - edges.front()) / static_cast<double>(edges.size() - 1), period, 0.01);
  // Off at 510 ms = sample 24480: silence from there on.
  for (std::size_t i = 24'480; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_NE(s[24'479], 0);
}

TEST(SquareWave, HalfHighHalfLow) {
  const std::vector<pc::SpeakerChange> timeline = {{0, true, 1193}};  // ~1000 Hz
  const auto s = render_all(timeline, 48'000, 48'000);
  long high = 0, low = 0;
  for (auto v : s) (v > 0 ? high : low) += 1;
  EXPECT_NEAR(static_cast<double>(high) / static_cast<double>(low), 1.0, 0.01);
}

TEST(SquareWave, ChunkingDoesNotChangeTheSamples) {
  // The changes fall on samples 144, 1920, 2160, 3360 and 4320. With chunks of 317 they all land
  // inside a chunk, two of them in the same one (1902 to 2218).
  const std::vector<pc::SpeakerChange> timeline = {
      {ms(3), true, 1193}, {ms(40), false, 1193}, {ms(45), true, 1193}, {ms(70), true, 800}, {ms(90), false, 800}};
  const auto whole = render_all(timeline, 6'000, 6'000);
  EXPECT_EQ(render_all(timeline, 6'000, 1), whole);
  EXPECT_EQ(render_all(timeline, 6'000, 317), whole);
}

TEST(SquareWave, PhaseContinuesAcrossOffAndOnAndRestartsOnANewDivisor) {
  const std::uint32_t d = 1193;
  const std::vector<pc::SpeakerChange> steady = {{0, true, d}};
  const std::vector<pc::SpeakerChange> gapped = {{0, true, d}, {ms(20), false, d}, {ms(30), true, d}};
  const auto a = render_all(steady, 4'800, 4'800);
  const auto b = render_all(gapped, 4'800, 4'800);
  for (std::size_t i = 1440; i < 4'800; ++i) ASSERT_EQ(a[i], b[i]) << i;  // from 30 ms on: the same wave
  // A new divisor starts its wave at its first sample, high.
  const std::vector<pc::SpeakerChange> changed = {{0, true, d}, {10'010'400, true, 2000}};
  const auto c = render_all(changed, 4'800, 4'800);
  EXPECT_EQ(c[481], 8000);
  // Counted from sample 481 the next rise is due at 561.45, so it shows at 562; counted from the
  // change itself (480.50) it would show at 561. The old wave is already high at 480, so 481 is no
  // edge here.
  EXPECT_EQ(rising_edges(c, 481, 481 + 90).front(), 481 + 81u);  // 2000 ticks = 80.45 samples
}

TEST(SquareWave, DiscardedHistoryRendersTheSame) {
  pc::Speaker speaker;
  speaker.set(ms(1), true, 1193);
  speaker.set(ms(15), true, 900);
  speaker.set(ms(25), false, 900);
  speaker.set(ms(35), true, 900);
  const auto whole = render_all(speaker.timeline(), 2'400, 2'400);
  // Stream it: render 20 ms, drop what was rendered, render the rest.
  SquareWave wave;
  std::vector<std::int16_t> streamed(2'400);
  wave.render(speaker.timeline(), streamed.data(), 960);
  // The tone set at 15 ms still sounds at the cut, so its divisor and phase must outlive the
  // discard until 25 ms.
  speaker.discard_before(ms(20));
  wave.render(speaker.timeline(), streamed.data() + 960, 1'440);
  EXPECT_EQ(streamed, whole);
}

TEST(SquareWave, InaudiblyHighTonesAreSilent) {
  // Far above the 24 kHz that 48 kHz sampling can carry, so the samples must be 0 although the
  // speaker is on.
  const std::vector<pc::SpeakerChange> timeline = {{0, true, 2}};  // 596 kHz
  const auto s = render_all(timeline, 480, 480);
  for (auto v : s) ASSERT_EQ(v, 0);
}

}  // namespace
}  // namespace host
