// The shield band: its drawing, the interrupt's animation of the stripe
// greys and flame colours, and the main program's writes to those entries.
#include <gtest/gtest.h>

#include <vector>

#include "assets/SHIELDS.h"
#include "core/GAMEVARS.h"
#include "panel/SHIELDS.h"
#include "tests/panel/panel_support.h"
#include "vga/TIMER.h"

namespace brelk_test {
namespace {

using namespace brelk;

class ShieldsTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    SetPalettes(p);
  }
  // The grey of entry e of p (all three components must agree).
  int grey(int e) {
    EXPECT_TRUE(p[e][0] == p[e][1] && p[e][1] == p[e][2]) << "entry " << e;
    return p[e][0];
  }
  // One interrupt's step; the DAC must then hold p's entries 238..251.
  void step() {
    ChangeShields();
    for (int e = 238; e <= 251; ++e) ASSERT_EQ(dac(e), entry(p, e)) << "entry " << e;
  }
  // Play `shields` for a while so that the animation has seen the count.
  void settle(int count) {
    shields = static_cast<std::int16_t>(count);
    step();
  }
};

// The grey that follows g in the cycle 42, 44, ..., 62, 42.
int next_grey(int g) { return g + 2 < 64 ? g + 2 : g - 20; }

TEST_F(ShieldsTest, TheBandIsTenFamiliesOfDiagonalStripes) {
  for (int i = 0; i < 10; ++i) {
    LINEAR_BITMAP* const rows[10] = {LINE_0, LINE_1, LINE_2, LINE_3, LINE_4, LINE_5, LINE_6, LINE_7, LINE_8, LINE_9};
    ASSERT_EQ(rows[i]->Width, 10);
    ASSERT_EQ(rows[i]->Height, 1);
    for (int x = 0; x < 10; ++x) ASSERT_EQ(rows[i]->Data()[x], 240 + (x + i) % 10);
  }
  DrawLineShields();
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(panel_pixel(x, y), y < 9 ? 240 + (x + y) % 10 : 0) << x << "," << y;
}

TEST_F(ShieldsTest, TenShieldsShimmerThroughElevenGreys) {
  settle(10);
  std::vector<int> before;
  for (int e = 238; e <= 249; ++e) before.push_back(grey(e));
  for (int n = 0; n < 11; ++n) {
    std::vector<int> was;
    for (int e = 238; e <= 249; ++e) was.push_back(grey(e));
    step();
    for (int e = 238; e <= 249; ++e) ASSERT_EQ(grey(e), next_grey(was[static_cast<std::size_t>(e - 238)])) << e;
  }
  for (int e = 238; e <= 249; ++e) EXPECT_EQ(grey(e), before[static_cast<std::size_t>(e - 238)]) << "full cycle";
}

TEST_F(ShieldsTest, ALostShieldsStripeStaysBlack) {
  settle(10);
  shields = 9;
  deleteshield(9);
  EXPECT_EQ(entry(p, 249), (Rgb{0, 0, 0}));
  for (int n = 0; n < 25; ++n) {
    const int g248 = grey(248);
    step();
    ASSERT_EQ(grey(249), 0);
    ASSERT_EQ(grey(248), next_grey(g248));
  }
}

TEST_F(ShieldsTest, OneShieldThenNoneFreezesTheBand) {
  settle(10);
  for (int s = 9; s >= 1; --s) {
    shields = static_cast<std::int16_t>(s);
    deleteshield(s);
    step();
  }
  for (int n = 0; n < 5; ++n) {
    const int g238 = grey(238), g239 = grey(239), g240 = grey(240);
    step();
    EXPECT_EQ(grey(238), next_grey(g238));
    EXPECT_EQ(grey(239), next_grey(g239));
    EXPECT_EQ(grey(240), next_grey(g240));
    for (int e = 241; e <= 249; ++e) ASSERT_EQ(grey(e), 0);
  }
  shields = 0;
  deleteshield(0);
  const int g238 = grey(238), g239 = grey(239);
  for (int n = 0; n < 5; ++n) {
    step();
    EXPECT_EQ(grey(238), g238);
    EXPECT_EQ(grey(239), g239);
    for (int e = 240; e <= 249; ++e) ASSERT_EQ(grey(e), 0);
  }
  // A game lost: the count goes below zero and nothing changes either.
  shields = -1;
  step();
  EXPECT_EQ(grey(238), g238);
}

TEST_F(ShieldsTest, ARegainedShieldFadesInFromBlack) {
  settle(10);
  for (int s = 9; s >= 7; --s) {
    shields = static_cast<std::int16_t>(s);
    deleteshield(s);
    step();
  }
  ASSERT_EQ(grey(247), 0);
  shields = 8;
  for (int n = 1; n <= 31; ++n) {
    step();
    ASSERT_EQ(grey(247), 2 * n);
    ASSERT_EQ(grey(248), 0);
  }
  step();
  EXPECT_EQ(grey(247), 42) << "joins the cycle";
}

TEST_F(ShieldsTest, BackToTenRestoresEveryStripeAtOnce) {
  settle(10);
  for (int n = 0; n < 4; ++n) step();
  shields = 9;
  deleteshield(9);
  step();
  shields = 10;
  step();
  const int start[12] = {42, 44, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60};
  for (int e = 238; e <= 249; ++e) EXPECT_EQ(grey(e), next_grey(start[e - 238])) << e;
}

TEST_F(ShieldsTest, AHitWithElevenShieldsFlashesOneStripe) {
  settle(11);
  for (int n = 0; n < 3; ++n) step();
  const int g241 = grey(241);
  shields = 10;
  deleteshield(10);
  EXPECT_EQ(grey(240), 0);
  step();
  EXPECT_EQ(grey(240), 2) << "climbs back in, no reset";
  EXPECT_EQ(grey(241), next_grey(g241));
  step();
  EXPECT_EQ(grey(240), 4);
}

TEST_F(ShieldsTest, FlameColoursSwapEveryThirtyInterruptsWhateverTheShields) {
  std::vector<int> swaps;
  int previous_green = p[250][1];
  for (int n = 0; n < 125; ++n) {
    shields = static_cast<std::int16_t>(n < 60 ? 0 : 10);
    step();
    const Rgb a = entry(p, 250), b = entry(p, 251);
    ASSERT_TRUE((a == Rgb{42, 21, 0} && b == Rgb{42, 0, 0}) || (a == Rgb{42, 0, 0} && b == Rgb{42, 21, 0})) << n;
    if (a[1] != previous_green) swaps.push_back(n);
    previous_green = a[1];
  }
  ASSERT_GE(swaps.size(), 4u);
  for (std::size_t i = 1; i < swaps.size(); ++i) EXPECT_EQ(swaps[i] - swaps[i - 1], 30);
}

TEST_F(ShieldsTest, DeleteShieldBlacksTheStripeOfTheCount) {
  const struct {
    int count, entry;
  } cases[] = {{9, 249}, {5, 245}, {0, 240}, {10, 240}, {11, 240}, {25, 240}};
  for (const auto& c : cases) {
    SetPalettes(p);
    deleteshield(c.count);
    for (int e = 238; e <= 251; ++e) {
      const bool black = entry(p, e) == Rgb{0, 0, 0};
      ASSERT_EQ(black, e == c.entry) << "count " << c.count << " entry " << e;
    }
  }
  // A count below zero has no stripe: nothing changes.
  SetPalettes(p);
  deleteshield(-1);
  for (int e = 238; e <= 249; ++e) EXPECT_NE(grey(e), 0);
}

std::vector<pc::Nanos> g_timer_interrupts;
void CountingTimerHandler() {
  g_timer_interrupts.push_back(pc::current_machine().now());
  outp(0x20, 0x20);
}

// The main program's writes to the cycled entries hold the retrace
// interrupt off, and give the caller back the interrupt state it had.
TEST_F(ShieldsTest, MainProgramWritesHoldTheInterruptOffAndKeepTheCallersState) {
  setvect(8, CountingTimerHandler);
  disable();
  ProgramTimer(0x30, 200);  // a one-shot that fires while interrupts are off
  m.advance_to(m.now() + pc::kNanosPerMilli);
  deleteshield(4);
  SetShieldPalettes(p);
  EXPECT_FALSE(m.cpu().interrupts_enabled());
  EXPECT_TRUE(g_timer_interrupts.empty()) << "still held off";
  enable();
  EXPECT_EQ(g_timer_interrupts.size(), 1u) << "taken once interrupts are on again";

  deleteshield(4);
  SetShieldPalettes(p);
  EXPECT_TRUE(m.cpu().interrupts_enabled());
  RestoreSysTimer();
}

}  // namespace
}  // namespace brelk_test
