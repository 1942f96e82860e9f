// When a front end's sound stops for a silent speaker, and starts again.
#include "host/front_end_sound.h"

#include <gtest/gtest.h>

namespace {

using Verdict = host::SilenceWatch::Verdict;
constexpr pc::Nanos kPeriod = 8 * pc::kNanosPerMilli;

TEST(SilenceWatch, APlayingSoundStopsAfterTwoSecondsOfSilenceCountedSinceTheLastSound) {
  host::SilenceWatch watch;
  EXPECT_EQ(watch.next(false, kPeriod, true), Verdict::kPlay);
  // Here t is the silence including the call being made. With two seconds of idle time and pieces
  // of 8 ms, the 249 silent calls up to 1992 ms play on, and the 250th, which makes it 2000 ms, is
  // the one that stops.
  for (pc::Nanos t = kPeriod; t < host::kSoundIdleNs; t += kPeriod) {
    ASSERT_EQ(watch.next(true, kPeriod, true), Verdict::kPlay) << t;
  }
  EXPECT_EQ(watch.next(true, kPeriod, true), Verdict::kStop);
  EXPECT_EQ(watch.next(true, kPeriod, false), Verdict::kSkip) << "stopped: silence is not queued";
  EXPECT_EQ(watch.next(false, kPeriod, false), Verdict::kPlay) << "a sound starts it again";
  EXPECT_EQ(watch.next(true, kPeriod, true), Verdict::kPlay) << "the silence is counted afresh";
}

}  // namespace
