// The in-game prompts as the player sees them: the start text and the
// four-line question in yellow plates on both pages, with the page line
// offsets, the bomb colours black while they are up, and the erase cells
// left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/BOMBART.h"
#include "core/BRELK.h"
#include "panel/GAMEPAL.h"
#include "panel/PROMPT.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;

// x and y are the top left pixel of the first character, before the one-line page offset. Each
// character takes a cell 7 pixels wide and 5 high.
struct PromptLine {
  const char* text;
  int x, y;
};
const PromptLine kStart = {"PRESS SPACEBAR TO START GAME", 60, 100};
const PromptLine kLevel[4] = {{"PRESS SPACEBAR TO CONTINUE", 65, 84},
                              {"TO THE NEXT LEVEL", 95, 100},
                              {"PRESS ENTER TO REPEAT THE LAST LEVEL", 26, 116},
                              {"PRESS ESCAPE TO QUIT", 87, 132}};

struct PromptsTest : game_test::PlayRig {
  // Whether the page holds `line`'s text, in yellow plates, `down` lines lower.
  bool page_has(int page, const PromptLine& line, int down) {
    // Whole cells are compared, background included, so letters left at the other line offset by
    // an earlier prompt cannot pass for a match.
    for (std::size_t i = 0; i < std::strlen(line.text); ++i) {
      PLANAR_BITMAP* plate = DrawCharBomb(line.text[i], 100);
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 7; ++col) {
          // The plate is stored plane by plane, Width * 5 bytes to each of four planes, and
          // neighbouring pixels lie in neighbouring planes. Column 5 of row 2, for example, is in
          // plane 1 at byte 2 * Width + 1 of that plane.
          const std::uint8_t want = plate->Data()[(col % 4) * plate->Width * 5 + row * plate->Width + col / 4];
          if (page_pixel(page, line.x + 7 * static_cast<int>(i) + col, line.y + down + row) != want) {
            // Each plate is the caller's to free, so the early return on a mismatch has to release
            // it as well.
            farfree(plate);
            return false;
          }
        }
      farfree(plate);
    }
    return true;
  }
  // Checks the same cells as page_has, spaces between words included: each pixel must hold colour
  // index 16.
  bool page_erased(int page, const PromptLine& line, int down) {
    const int width = 7 * static_cast<int>(std::strlen(line.text));
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < width; ++col)
        if (page_pixel(page, line.x + col, line.y + down + row) != 16) return false;
    return true;
  }
};

TEST_F(PromptsTest, TheStartTextOnBothPagesTheShownOneALineLower) {
  start();
  // Nothing is erased between the two rounds, so the second also shows that prompt(1) draws
  // properly over text standing one line off.
  for (int hidden : {1, 0}) {
    HiddenPage = static_cast<std::int16_t>(hidden);
    prompt(1);
    const int shown = 1 - hidden;
    EXPECT_TRUE(page_has(shown, kStart, 1)) << "hidden " << hidden;
    EXPECT_TRUE(page_has(hidden, kStart, 0)) << "hidden " << hidden;
    for (int i = 8; i <= 11; ++i) EXPECT_EQ(dac(i), (std::array<std::uint8_t, 3>{0, 0, 0})) << i;
  }
}

TEST_F(PromptsTest, TheStartPromptOnScreenIsYellowLettersOnBlack) {
  start();
  press_in(100, pc::PcKey::kA);  // not an answer
  press_in(500, pc::PcKey::kSpace);
  // The look is scheduled before startprompt() because that call returns only once the prompt is
  // answered. At 300 ms it falls between the A at 100 ms and the Space at 500 ms, so it also shows
  // that the A left the prompt up.
  const auto look = m.scheduler().add_source([this] {
    const pc::Picture pic = screen();
    // Page 0 is shown, its text one line lower: screen rows 101..105.
    int yellow = 0, other = 0;
    // The start text has 28 characters, so its cells cover columns 60 to 255.
    for (int px = 60; px < 60 + 28 * 7; ++px)
      for (int row = 101; row < 106; ++row) {
        const std::uint32_t c = pic.rgb(px, row);
        if (c == 0xFFFF55) ++yellow;
        else if (c != 0) ++other;
      }
    EXPECT_GT(yellow, 150);
    EXPECT_EQ(other, 0) << "plate backgrounds black while the prompt is up";
  });
  m.scheduler().schedule(look, m.now() + 300 * pc::kNanosPerMilli);
  startprompt();
  EXPECT_EQ(key, ' ');
  // The bomb colours, black during the prompt, must be back once it is answered.
  EXPECT_EQ(dac(8), (std::array<std::uint8_t, 3>{21, 21, 21}));
  EXPECT_EQ(dac(9), (std::array<std::uint8_t, 3>{24, 24, 24}));
  EXPECT_EQ(dac(4), (std::array<std::uint8_t, 3>{62, 5, 15}));
  EXPECT_TRUE(page_has(0, kStart, 1)) << "the start text stays as background";
}

TEST_F(PromptsTest, TheFourLinesOnBothPagesTheHiddenOneALineLowerThenErased) {
  start(5);
  for (int hidden : {0, 1}) {
    HiddenPage = static_cast<std::int16_t>(hidden);
    prompt(5);
    for (const PromptLine& line : kLevel) {
      EXPECT_TRUE(page_has(hidden, line, 1)) << line.text << " hidden " << hidden;
      EXPECT_TRUE(page_has(1 - hidden, line, 0)) << line.text << " hidden " << hidden;
    }
    // HiddenPage is unchanged since prompt(5), so the erased cells are looked for at the same page
    // offsets as the text.
    eraseprompt(5);
    for (const PromptLine& line : kLevel) {
      EXPECT_TRUE(page_erased(hidden, line, 1)) << line.text;
      EXPECT_TRUE(page_erased(1 - hidden, line, 0)) << line.text;
    }
    EXPECT_EQ(dac(4), (std::array<std::uint8_t, 3>{42, 0, 0}));
    EXPECT_EQ(dac(8), (std::array<std::uint8_t, 3>{21, 21, 21}));
  }
}

TEST_F(PromptsTest, AGameStartedAboveLevelOneOpensWithTheFourLinesAndEnterStartsItToo) {
  start(5);
  press_in(200, pc::PcKey::kEnter);
  startprompt();
  EXPECT_EQ(key, 13);
  EXPECT_EQ(level, 5);
  frame();
  EXPECT_EQ(key, 13) << "Enter at the start is no repeat: the level is played";
  EXPECT_FALSE(done);
}

TEST_F(PromptsTest, EscapeAtTheStartPromptEndsTheGameBeforeAnyFrame) {
  const char* root = std::getenv("BRELK_SOURCE_DIR");
  game_test::fs::copy_file(game_test::fs::path(root ? root : ".") / "data" / "lev1.dat", dir / "lev1.dat");
  press_in(1500, pc::PcKey::kEsc);
  level = 1;
  brelk::play();
  // play() has already ended the retrace timer and released the letter list, so the rig is told
  // that its teardown is done.
  torn_down = true;
  EXPECT_EQ(score, 0);
  EXPECT_FALSE(GameOver);
  for (int i = 0; i < kSlots; ++i) EXPECT_FALSE(Erase[i][0] || Erase[i][1]) << "no bomb was ever drawn";
  EXPECT_EQ(RetraceOn, FALSE);
  EXPECT_EQ(head, nullptr) << "the letter list released";
  EXPECT_FALSE(m.speaker().on());
}

}  // namespace
