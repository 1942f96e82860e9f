// The readouts: digit layouts, the headings and the game-over banner.
#include <gtest/gtest.h>

#include <string>

#include "assets/READOUTS.h"
#include "panel/READOUTS.h"
#include "playfield/TILEMAP.h"
#include "tests/panel/panel_support.h"

namespace brelk_test {
namespace {

using namespace brelk;

// Checks the panel's numbers, headings and the game-over banner by reading video memory back and
// comparing it with the art. ReadoutTest fills the digit table and paints the status area in
// colour 99, so that untouched pixels can be told from drawn ones. Its read_digits turns the
// pixels back into text, which the parameterised cases compare with the expected string. This
// works because the digit art holds just the colours 1 and 6, which a test of its own confirms.
// The banner test reads the two playfield pages instead, which lie outside the painted area.
LINEAR_BITMAP* digit_art(int d) {
  LINEAR_BITMAP* const art[10] = {SCORE_0, SCORE_1, SCORE_2, SCORE_3, SCORE_4,
                                  SCORE_5, SCORE_6, SCORE_7, SCORE_8, SCORE_9};
  return art[d];
}

class ReadoutTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The digit table is shared by the tests, so it is filled anew for each one and released in
    // TearDown.
    for (int d = 0; d < 10; ++d) numbers[d] = AssignNumbers(d);
    // A background no digit pixel has, to see what is drawn.
    for (unsigned a = 0; a < 60 * 80; ++a)
      for (int pl = 0; pl < 4; ++pl) m.vga().set_plane_byte(pl, static_cast<std::uint16_t>(a), 99);
  }
  void TearDown() override {
    for (auto*& n : numbers) {
      farfree(n);
      // Clearing the pointer keeps a freed bitmap from staying in the shared table between tests.
      n = nullptr;
    }
    PanelTest::TearDown();
  }
  // The digits shown from (x, y) on a 5-pixel pitch, until a cell that
  // holds no digit: '?' for a cell that is drawn but no digit.
  std::string read_digits(int x, int y) {
    std::string text;
    for (;; x += 5) {
      // The top left pixel decides whether a cell was drawn. For a score of 180 the cells start at
      // x = 3, 8, ... 38, and the ninth at 43 still shows 99, which ends the text after eight
      // digits.
      if (panel_pixel(x, y) == 99) return text;
      char found = '?';
      for (int d = 0; d < 10 && found == '?'; ++d) {
        bool same = true;
        // All 32 pixels must match, so a digit that is shifted or half overwritten is read as '?'.
        for (int r = 0; r < 8 && same; ++r)
          for (int c = 0; c < 4 && same; ++c) same = panel_pixel(x + c, y + r) == digit_art(d)->Data()[r * 4 + c];
        if (same) found = static_cast<char>('0' + d);
      }
      text += found;
      // The extra character makes the text differ from the expected string, so a damaged gap fails
      // the test without an assertion here.
      if (panel_pixel(x + 4, y) != 99) text += '!';  // the gap column must stay untouched
    }
  }
};

// One readout call, the top left corner of its first digit and the text expected from read_digits.
struct ReadoutCase {
  const char* name;
  void (*draw)();
  int x, y;
  const char* shown;
};
void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }

class ReadoutLayoutTest : public ReadoutTest, public ::testing::WithParamInterface<ReadoutCase> {};

TEST_P(ReadoutLayoutTest, ShowsTheValueWithItsLeadingZeros) {
  const ReadoutCase& c = GetParam();
  c.draw();
  EXPECT_EQ(read_digits(c.x, c.y), c.shown);
  // Nothing left of the readout or above and below it.
  for (int x = 0; x < 320; ++x) {
    // The lines are checked over the whole screen width, which is possible because each case draws
    // a single readout on a fresh background.
    ASSERT_EQ(panel_pixel(x, c.y - 1), 99);
    ASSERT_EQ(panel_pixel(x, c.y + 8), 99);
  }
  EXPECT_EQ(panel_pixel(c.x - 1, c.y), 99);
}

// The score has at least eight digits, kills five, level and shields two. A longer score keeps its
// left edge and grows to the right, up to the ten digits of 2147483647. A negative count is shown
// as zeros.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadoutLayoutTest,
    ::testing::Values(ReadoutCase{"ScoreZero", [] { DrawScore(0); }, 3, 49, "00000000"},
                      ReadoutCase{"Score180", [] { DrawScore(180); }, 3, 49, "00000180"},
                      ReadoutCase{"ScoreEightDigits", [] { DrawScore(98765432); }, 3, 49, "98765432"},
                      ReadoutCase{"ScoreNineDigits", [] { DrawScore(123456789); }, 3, 49, "123456789"},
                      ReadoutCase{"ScoreTenDigits", [] { DrawScore(2147483647); }, 3, 49, "2147483647"},
                      ReadoutCase{"KillsZero", [] { DrawKills(0); }, 60, 49, "00000"},
                      ReadoutCase{"Kills7", [] { DrawKills(7); }, 60, 49, "00007"},
                      ReadoutCase{"Kills1176", [] { DrawKills(1176); }, 60, 49, "01176"},
                      ReadoutCase{"Level1", [] { DrawLevelNumber(1); }, 290, 36, "01"},
                      ReadoutCase{"Level9", [] { DrawLevelNumber(9); }, 290, 36, "09"},
                      ReadoutCase{"Level10", [] { DrawLevelNumber(10); }, 290, 36, "10"},
                      ReadoutCase{"Level12", [] { DrawLevelNumber(12); }, 290, 36, "12"},
                      ReadoutCase{"ShieldsZero", [] { DrawShieldsLeft(0); }, 290, 46, "00"},
                      ReadoutCase{"Shields10", [] { DrawShieldsLeft(10); }, 290, 46, "10"},
                      ReadoutCase{"Shields11", [] { DrawShieldsLeft(11); }, 290, 46, "11"},
                      ReadoutCase{"NegativeShowsZeros", [] { DrawShieldsLeft(-1); }, 290, 46, "00"}),
    [](const ::testing::TestParamInfo<ReadoutCase>& info) { return std::string(info.param.name); });

TEST_F(ReadoutTest, ANewValueOverwritesTheOldOneCellForCell) {
  DrawScore(99999999);
  // Digit cells are opaque, with their background in colour 6, and unused places are filled with
  // zeros, so the old value needs no clearing first.
  DrawScore(180);
  EXPECT_EQ(read_digits(3, 49), "00000180");
  DrawShieldsLeft(11);
  DrawShieldsLeft(9);
  EXPECT_EQ(read_digits(290, 46), "09");
}

TEST_F(ReadoutTest, NineDigitScoreEndsAtX46) {
  DrawScore(123456789);
  // The ninth digit starts at 3 + 8 * 5 = 43 and is 4 pixels wide, so 46 is its last column.
  EXPECT_NE(panel_pixel(46, 49), 99);
  EXPECT_EQ(panel_pixel(47, 49), 99);
  EXPECT_EQ(panel_pixel(2, 49), 99);
}

TEST_F(ReadoutTest, DigitArtIsBlueOnThePanelGreyWithABlankBottomRow) {
  for (int d = 0; d < 10; ++d) {
    LINEAR_BITMAP* a = digit_art(d);
    ASSERT_EQ(a->Width, 4);
    ASSERT_EQ(a->Height, 8);
    int strokes = 0;
    for (int i = 0; i < 32; ++i) {
      ASSERT_TRUE(a->Data()[i] == 1 || a->Data()[i] == 6) << d;
      strokes += a->Data()[i] == 1;
    }
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a->Data()[28 + c], 6) << d;
    EXPECT_GT(strokes, 5) << d;
    // Comparing with the smaller digits alone is enough to cover each pair once. Two equal
    // pictures would make read_digits report the lower digit for both.
    for (int e = 0; e < d; ++e)
      EXPECT_NE(std::string(reinterpret_cast<const char*>(a->Data()), 32),
                std::string(reinterpret_cast<const char*>(digit_art(e)->Data()), 32));
  }
}

TEST_F(ReadoutTest, HeadingsInGoldAtTheirPlaces) {
  mark_dac();
  DrawHeaders();
  EXPECT_EQ(dac(17), (Rgb{60, 60, 15}));
  EXPECT_EQ(entry(p, 17), (Rgb{0, 0, 0})) << "the gold goes to the DAC only";
  const struct {
    LINEAR_BITMAP* art;
    int x, y, width;
  } headings[] = {{SCORE_HEADING, 3, 40, 23}, {KILLS_HEADING, 60, 40, 14}, {LEVEL_HEADING, 254, 36, 22},
                  {SHIELDS_HEADING, 254, 46, 28}};
  int gold = 0;
  for (const auto& h : headings) {
    ASSERT_EQ(h.art->Width, h.width);
    ASSERT_EQ(h.art->Height, 7);
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < h.width; ++c) {
        const int v = h.art->Data()[r * h.width + c];
        ASSERT_TRUE(v == 0 || v == 17);
        // Pixels of value 0 are transparent here, so the background 99 must show through them,
        // unlike in the digit cells.
        ASSERT_EQ(panel_pixel(h.x + c, h.y + r), v == 17 ? 17 : 99) << h.x << "," << h.y;
      }
  }
  // The loop above sees just the heading rectangles. Counting gold over the whole status area also
  // finds strokes that were drawn elsewhere.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 320; ++x) gold += panel_pixel(x, y) == 17;
  int strokes = 0;
  for (const auto& h : headings)
    for (int i = 0; i < h.width * 7; ++i) strokes += h.art->Data()[i] == 17;
  EXPECT_EQ(gold, strokes) << "nothing else is drawn";
}

TEST_F(ReadoutTest, GameOverOnBothPagesForTwoAndAHalfSeconds) {
  // Both offsets are set before the call because the banner goes relative to them. They lie beyond
  // the first 4800 bytes, which SetUp filled with 99, so the pages are still clear.
  PageOffset[0] = 22960;
  PageOffset[1] = 160 * 80;
  const pc::Nanos start = m.now();
  gameover();
  // The time is measured on the emulated machine's clock, with 5 ms allowed for the drawing and
  // the timer steps.
  EXPECT_NEAR(static_cast<double>(m.now() - start) / pc::kNanosPerMilli, 2500, 5);
  LINEAR_BITMAP* art = GAME_OVER;
  ASSERT_EQ(art->Width, 72);
  ASSERT_EQ(art->Height, 7);
  int yellow = 0;
  for (int page = 0; page < 2; ++page) {
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 72; ++c) {
        const int v = art->Data()[r * 72 + c];
        const int x = 124 + c, y = 100 + r;
        const std::uint8_t shown =
            m.vga().plane_byte(x & 3, static_cast<std::uint16_t>(PageOffset[page] + y * 80 + x / 4));
        ASSERT_EQ(shown, v);  // the planes were clear: transparent pixels show 0
        // Both pages show the same art, so counting on the first page is enough.
        if (page == 0) yellow += v == 14;
        ASSERT_TRUE(v == 0 || v == 17 || v == 14);
      }
  }
  EXPECT_EQ(yellow, 1);
}

}  // namespace
}  // namespace brelk_test
