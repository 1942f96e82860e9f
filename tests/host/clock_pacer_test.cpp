// Virtual time held to a front end's clock (host::ClockPacer), with a fake
// clock that advances only when waited on and records every wait: what the
// window and the page hold their machines by, without a display or a page.
#include "host/clock_pacer.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "host/pacing.h"

namespace {

constexpr pc::Nanos kMs = pc::kNanosPerMilli;
constexpr pc::Nanos kTurnEvery = 16 * kMs;

struct Wait {
  pc::Nanos deadline;
  bool watch;
  bool operator==(const Wait&) const = default;
};

// A clock at `now`; a wait moves it to the deadline, or to `input_at` when
// input comes there first and the wait watches. `looks` says whether its
// waits give the front end a turn without watching (the page's do).
class FakeClock final : public host::PaceClock {
 public:
  explicit FakeClock(bool looks) : looks_(looks) {}
  pc::Nanos clock_now() const override { return now; }
  Waited wait_for(pc::Nanos deadline, pc::Nanos at, bool watch) override {
    EXPECT_EQ(at, now);
    waits.push_back({deadline, watch});
    if (watch && input_at && *input_at < deadline && *input_at >= now) {
      now = *input_at;
      input_at.reset();
      return Waited::kInput;
    }
    now = std::max(now, deadline);
    return watch || looks_ ? Waited::kTurn : Waited::kSlept;
  }

  pc::Nanos now = 1000 * kMs;
  std::optional<pc::Nanos> input_at;
  std::vector<Wait> waits;

 private:
  bool looks_;
};

TEST(ClockPacer, VirtualTimeIsHeldToTheClockFromTheAnchor) {
  FakeClock clock(false);
  host::ClockPacer pacer(clock, kTurnEvery);
  pacer.anchor(5 * kMs);
  EXPECT_EQ(pacer.reached(), 5 * kMs);
  EXPECT_EQ(pacer.clock_for(25 * kMs), 1020 * kMs);
  pacer.hold(25 * kMs, true);
  EXPECT_EQ(clock.now, 1020 * kMs);
  EXPECT_EQ(pacer.reached(), 25 * kMs);
  EXPECT_EQ(clock.waits, (std::vector<Wait>{{1020 * kMs, true}}));
}

TEST(ClockPacer, FarBehindTheAnchorMovesInsteadOfRacing) {
  FakeClock clock(false);
  host::ClockPacer pacer(clock, kTurnEvery);
  pacer.anchor(0);
  clock.now += host::kMaxLagNs + 10 * kMs;  // the host was away
  pacer.hold(4 * kMs, true);
  // Virtual 4 ms is the clock's now: the next moment is waited for in full.
  EXPECT_EQ(pacer.reached(), 4 * kMs);
  pacer.hold(8 * kMs, true);
  EXPECT_EQ(pacer.reached(), 8 * kMs);
  // Behind by less than the limit, the clock is caught up with: no wait
  // beyond the turn.
  clock.now += host::kMaxLagNs - kMs;
  const pc::Nanos before = clock.now;
  pacer.hold(12 * kMs, true);
  EXPECT_EQ(clock.now, before);
  EXPECT_GT(pacer.reached(), 12 * kMs);
}

// A moment already reached gives the front end a turn only when the last
// one is older than `turn_every`: a busy program returns that often, and
// no more.
TEST(ClockPacer, AReachedMomentWaitsOnlyForATurnNotGivenLately) {
  struct Case {
    bool looks;        // the front end's waits are turns without watching
    bool watch;
    int waits;         // waits made over 40 ms of reached moments, 1 ms apart
  };
  for (const Case c : {Case{true, false, 3}, Case{true, true, 3}, Case{false, true, 3}, Case{false, false, 40}}) {
    FakeClock clock(c.looks);
    host::ClockPacer pacer(clock, kTurnEvery);
    pacer.anchor(0);
    for (int i = 0; i < 40; ++i) {
      clock.now += kMs;  // the program ran for a millisecond
      pacer.hold(i * kMs, c.watch);
    }
    EXPECT_EQ(static_cast<int>(clock.waits.size()), c.waits) << "looks " << c.looks << ", watch " << c.watch;
    for (const Wait& w : clock.waits) EXPECT_LE(w.deadline, clock.now);
  }
}

TEST(ClockPacer, InputWhileHoldingIsTakenAndTheHoldGoesOnUnwatched) {
  FakeClock clock(false);
  host::ClockPacer pacer(clock, kTurnEvery);
  pacer.anchor(0);
  clock.input_at = clock.now + 3 * kMs;
  int taken = 0;
  pacer.hold(10 * kMs, true, [&] {
    ++taken;
    EXPECT_EQ(pacer.reached(), 3 * kMs);
  });
  EXPECT_EQ(taken, 1);
  EXPECT_EQ(pacer.reached(), 10 * kMs);
  EXPECT_EQ(clock.waits, (std::vector<Wait>{{1010 * kMs, true}, {1010 * kMs, false}}));
}

TEST(ClockPacer, WaitingAheadEndsEarlyOnInputOnly) {
  FakeClock clock(false);
  host::ClockPacer pacer(clock, kTurnEvery);
  pacer.anchor(0);
  EXPECT_FALSE(pacer.wait_ahead(0));  // reached already: no wait
  EXPECT_TRUE(clock.waits.empty());
  EXPECT_FALSE(pacer.wait_ahead(30 * kMs));
  EXPECT_EQ(pacer.reached(), 30 * kMs);
  clock.input_at = clock.now + 7 * kMs;
  EXPECT_TRUE(pacer.wait_ahead(50 * kMs));
  EXPECT_EQ(pacer.reached(), 37 * kMs);
  EXPECT_EQ(clock.waits, (std::vector<Wait>{{1030 * kMs, true}, {1050 * kMs, true}}));
}

}  // namespace
