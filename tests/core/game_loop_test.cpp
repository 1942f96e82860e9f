// The frame loop as a whole: its pace for each game speed, the keyboard
// colours following the bombs from frame to frame, and F5.
#include <gtest/gtest.h>

#include "core/BRELK.h"
#include "core/COLORS.h"
#include "core/KEYS.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;
using Rgb = std::array<std::uint8_t, 3>;

struct GameLoopTest : game_test::PlayRig {
  void SetUp() override {
    start();
    begin();
    clear_slots();
    frame(2);
  }
  void moving(int slot, char ch, std::int16_t from) {
    place(slot, ch, static_cast<std::int16_t>(20 + 30 * slot), from);
    Erase[slot][0] = Erase[slot][1] = TRUE;
  }
};

TEST_F(GameLoopTest, AFrameLastsFrameSkipPlusOneRetraces) {
  double per_frame[4];
  for (int skip = 0; skip <= 3; ++skip) {
    frame_skip = static_cast<std::int16_t>(skip);
    frame(3);  // the new speed takes effect at the next flip
    const pc::Nanos from = m.now();
    frame(60);
    per_frame[skip] = static_cast<double>(m.now() - from) / 60;
  }
  for (int skip = 1; skip <= 3; ++skip) EXPECT_NEAR(per_frame[skip] / per_frame[0], skip + 1, 0.05) << skip;
  EXPECT_NEAR(per_frame[0] / pc::kNanosPerMilli, 1000.0 / 60, 0.5) << "one retrace of the 60 Hz mode";
}

TEST_F(GameLoopTest, TheKeyTakesTheColourOfItsLowestBombFrameByFrame) {
  moving(0, 'F', 59);
  moving(1, 'F', 19);
  frame();  // slot 0 reaches row 60
  EXPECT_EQ(dac('F'), (Rgb{63, 63, 21}));
  y[0] = 119;
  frame();  // row 120
  EXPECT_EQ(dac('F'), (Rgb{42, 0, 0}));
  press_char('F');
  frame();  // the lower one destroyed: the other is in the top band
  EXPECT_EQ(letters[0].active, 4);
  EXPECT_EQ(dac('F'), (Rgb{0, 42, 0}));
  press_char('F');
  frame();
  EXPECT_EQ(dac('F'), (Rgb{42, 42, 42})) << "no F falling: the lit grey";
}

TEST_F(GameLoopTest, WithF5OffTheKeysKeepTheirColoursUntilItIsOnAgain) {
  moving(0, 'J', 59);
  moving(1, 'K', 119);
  press(pc::PcKey::kF5);
  const Rgb j = dac('J'), k = dac('K');
  frame(2);
  EXPECT_FALSE(ShowLetters);
  EXPECT_EQ(dac('J'), j);
  EXPECT_EQ(dac('K'), k);
  EXPECT_EQ(colorflag, 2) << "the changes are kept";
  press(pc::PcKey::kF5);
  frame();
  EXPECT_EQ(dac('J'), (Rgb{63, 63, 21}));
  EXPECT_EQ(dac('K'), (Rgb{42, 0, 0}));
  EXPECT_EQ(colorflag, 0);
}

TEST_F(GameLoopTest, EscapeDuringPlayEndsTheLoopAfterTheRestOfTheFrame) {
  moving(0, 'D', 40);
  press_escape();
  press_char('D');
  frame();
  EXPECT_EQ(key, 'D') << "the rest of the frame's keys are still handled";
  EXPECT_EQ(letters[0].active, 4);
  press_escape();
  frame();
  EXPECT_EQ(key, 27);
  teardown();
  EXPECT_EQ(RetraceOn, FALSE);
  EXPECT_FALSE(GameOver);
}

TEST_F(GameLoopTest, AControlBreakDuringPlayPutsTheTimerBackBeforeTheProgramEnds) {
  set_ctrl_brk();
  frame(3);
  m.control_break();
  int code = -1;
  try {
    frame(2);  // DOS notices the break at the frame's key check
  } catch (const pc::ProgramTerminated& t) {
    code = t.exit_code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(RetraceOn, FALSE);
  EXPECT_EQ(m.cpu().vector(0x08), &pc::Bios::timer_tick_handler);
  EXPECT_FALSE(m.speaker().on());
  release_after_exit();
}

}  // namespace
