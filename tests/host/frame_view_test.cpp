// What the front ends' FrameView draws, and which frames it lets pass by
// unseen: a still stretch begins only after an unchanged frame, lasts to
// the horizon, and a change or a stir ends it.
#include "host/frame_view.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

constexpr pc::Nanos kMs = pc::kNanosPerMilli;

// A machine in mode 13h, whose scan-out tells an unchanged picture.
struct FrameViewTest : ::testing::Test {
  FrameViewTest() { m.vga().load_mode_registers(0x13); }
  pc::Machine m;
  pc::MachineScope scope{m};
  int drawn = 0;
  host::FrameView view{m, [this](const pc::Picture&) {
                         ++drawn;
                         return true;
                       }};
};

TEST_F(FrameViewTest, DrawsAPictureOnceAndSleepsOverStillFramesToTheHorizon) {
  EXPECT_TRUE(view.show(0));
  EXPECT_EQ(drawn, 1);
  // The frame drawn was new: nothing is known of the frames after it.
  EXPECT_EQ(view.still_until(1 * kMs, 100 * kMs), 1 * kMs);
  EXPECT_FALSE(view.still_at(2 * kMs));
  // An unchanged frame: not drawn again, and from there on the picture is
  // still up to the horizon.
  EXPECT_FALSE(view.show(16 * kMs));
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(view.still_until(17 * kMs, 100 * kMs), 100 * kMs);
  EXPECT_TRUE(view.still_at(99 * kMs));
  EXPECT_FALSE(view.still_at(100 * kMs));
  // A horizon already reached gives no stretch.
  view.stir();
  EXPECT_EQ(view.still_until(100 * kMs, 100 * kMs), 100 * kMs);
  EXPECT_FALSE(view.still_at(100 * kMs));
}

TEST_F(FrameViewTest, AChangeBeforeTheIdleEndsTheStillStretchAndIsDrawn) {
  ASSERT_TRUE(view.show(0));
  ASSERT_FALSE(view.show(16 * kMs));
  m.vga().set_dac_entry(7, 63, 0, 0);  // written after the frame shown
  EXPECT_EQ(view.still_until(17 * kMs, 100 * kMs), 17 * kMs);
  EXPECT_FALSE(view.still_at(33 * kMs));
  EXPECT_TRUE(view.show(33 * kMs));
  EXPECT_EQ(drawn, 2);
}

TEST_F(FrameViewTest, AStirEndsTheStretchAndTheNextFrameIsLookedAt) {
  ASSERT_TRUE(view.show(0));
  ASSERT_FALSE(view.show(16 * kMs));
  ASSERT_EQ(view.still_until(17 * kMs, 100 * kMs), 100 * kMs);
  EXPECT_FALSE(view.show(33 * kMs));  // a still frame: passed by
  view.stir();                        // a key enters
  EXPECT_FALSE(view.still_at(33 * kMs));
  m.vga().linear_view()[320 * 100 + 5] = 9;
  EXPECT_TRUE(view.show(50 * kMs));
  EXPECT_EQ(drawn, 2);
}

}  // namespace
