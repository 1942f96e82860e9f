// The keyboard picture and the key sets of the twelve levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "assets/KEYBOARD.h"
#include "panel/KEYBOARD.h"
#include "tests/panel/panel_support.h"

namespace brelk_test {
namespace {

using namespace brelk;

// Checks the keyboard picture first, then the colours that setkeys and restorekeys give its keys.
// Each drawn pixel of the art holds the character code of its legend, so changing the palette
// entry with that number recolours one legend without redrawing. The working palette p and the DAC
// are compared separately, because a level changes p but sends just one range of it to the DAC.
// KeysTest fills p and then marks the DAC, so an entry that was not uploaded still shows the mark.
// The table from rows() serves the picture tests and the level twelve test, while kLevels drives
// the loop over the levels.
const Rgb kUnlit{21, 21, 63};
const Rgb kLit{42, 42, 42};
const Rgb kMarked{1, 2, 3};

// One bitmap of the picture, with its expected size, its top left corner on the screen and its
// legends. In the rows 11 lines high two neighbouring characters of legends belong to one key; in
// the rows 7 lines high each character is a key.
struct RowArt {
  LINEAR_BITMAP* art;
  int width, height, x, y;
  const char* legends;  // left to right, shifted before unshifted
};

std::vector<RowArt> rows() {
  return {{Row1Bitmap, 117, 11, 98, 14, "~`!1@2#3$4%5^6&7*8(9)0_-+="},
          {Row2aBitmap, 90, 7, 110, 27, "QWERTYUIOP"},
          {Row2bBitmap, 27, 11, 200, 25, "{[}]|\\"},
          {Row3aBitmap, 81, 7, 113, 38, "ASDFGHJKL"},
          {Row3bBitmap, 18, 11, 194, 36, ":;\"'"},
          {Row4aBitmap, 63, 7, 116, 49, "ZXCVBNM"},
          {Row4bBitmap, 27, 11, 179, 47, "<,>.?/"}};
}

TEST(KeyboardArtTest, EveryLegendPixelHoldsItsKeysCharacterInItsPlace) {
  std::set<int> all;
  for (const RowArt& row : rows()) {
    ASSERT_EQ(row.art->Width, row.width);
    ASSERT_EQ(row.art->Height, row.height);
    const std::string legends = row.legends;
    const int per_key = row.height == 11 ? 2 : 1;
    // A key is 9 columns wide: the top row has 26 legends on 13 keys, which gives 117.
    ASSERT_EQ(row.width, 9 * static_cast<int>(legends.size()) / per_key);
    std::vector<int> pixels(legends.size());
    for (int r = 0; r < row.height; ++r) {
      for (int c = 0; c < row.width; ++c) {
        const int v = row.art->Data()[r * row.width + c];
        if (v == 0) continue;
        // Key k covers columns 9k + 1 .. 9k + 8; column 9k stays empty.
        ASSERT_NE(c % 9, 0) << "between keys, column " << c;
        if (per_key == 2) {
          ASSERT_NE(r, 5) << "the line between the two legends is empty";
        }
        const std::size_t index = static_cast<std::size_t>(c / 9 * per_key + (per_key == 2 && r > 5 ? 1 : 0));
        ASSERT_EQ(v, legends[index]) << "row at (" << row.x << ", " << row.y << ") column " << c << " line " << r;
        ++pixels[index];
      }
    }
    for (std::size_t i = 0; i < legends.size(); ++i) {
      EXPECT_GT(pixels[i], 0) << "legend " << legends[i] << " is drawn";
      all.insert(legends[i]);
    }
  }
  // 68 legends, all in the blocks the palette set-up makes unlit.
  EXPECT_EQ(all.size(), 68u);
  // The set size above shows that no character occurs twice, so no two legends share an entry.
  // Codes 97 to 122 are left out, so letters must be drawn with their upper-case codes.
  for (int c : all) EXPECT_TRUE((c >= 33 && c <= 96) || (c >= 123 && c <= 126)) << c;
}

TEST_F(PanelTest, DrawKeyboardPutsTheRowsAtTheirPlaces) {
  DrawKeyboard();
  int drawn = 0;
  for (const RowArt& row : rows())
    for (int r = 0; r < row.height; ++r)
      for (int c = 0; c < row.width; ++c) {
        const int v = row.art->Data()[r * row.width + c];
        ASSERT_EQ(panel_pixel(row.x + c, row.y + r), v);
        // The row rectangles do not overlap, so no pixel is counted twice and the sum can be
        // compared with a count over the whole area.
        drawn += v != 0;
      }
  int in_panel = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 320; ++x) in_panel += panel_pixel(x, y) != 0;
  EXPECT_EQ(in_panel, drawn) << "nothing else is drawn";
}

// Each level's keys as the player is to see them, and the range of entries
// sent to the DAC.
struct LevelKeys {
  int level;
  std::string lit;
  // Keys that stay unlit but still widen the uploaded range. In level 2 the lowest lit code is ':'
  // (58); the double quote (34) moves the start down to 34.
  std::string also_reset;
  int first, last;
};
const LevelKeys kLevels[] = {
    {1, "ASDFJKL;", "", 59, 83},
    {2, "FGHJ;:", "\"'", 34, 74},
    {3, "ASDFGHJKL;:", "\"'", 34, 83},
    {4, "QWERUIOP", "", 69, 87},
    {5, "RTYUFJ", "", 70, 89},
    {6, "QWERTYUIOP", "", 69, 89},
    {7, "ASDFGHJKL;:QWERTYUIOP", "", 58, 89},
    {8, "ZXCVM,./", "", 44, 90},
    {9, "FJVBNM<>?", "", 60, 86},
    {10, "ZXCVBNM,./<>?", "", 44, 90},
    {11, "ASDFGHJKL;:ZXCVBNM,./<>?", "", 44, 90},
    {12, "ABCDEFGHIJKLMNOPQRSTUVWXYZ;:,./<>?", "", 44, 90},
};

class KeysTest : public PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // The mark must come last, since the mode set before it may load the DAC itself. SetPalettes
    // changes p alone.
    SetPalettes(p);
    mark_dac();
  }
};

TEST_F(KeysTest, EachLevelLightsItsKeysAndUploadsItsRange) {
  for (const LevelKeys& k : kLevels) {
    // Starting again from unlit keys and a marked DAC makes each level independent of the one
    // before it in the table.
    SetPalettes(p);
    mark_dac();
    // The range runs from the lowest to the highest code of the reset set.
    const std::string reset = k.lit + k.also_reset;
    EXPECT_EQ(*std::min_element(reset.begin(), reset.end()), k.first) << k.level;
    EXPECT_EQ(*std::max_element(reset.begin(), reset.end()), k.last) << k.level;

    setkeys(p, k.level);
    for (int c = 0; c < 256; ++c) {
      const bool lit = c != 0 && k.lit.find(static_cast<char>(c)) != std::string::npos;
      const bool key = (c >= 31 && c <= 96) || (c >= 123 && c <= 126);
      // Entries from 128 up are not compared with these colours, because SetPalettes also puts the
      // shield greys and flame colours at 238 to 251.
      if (c < 128) {
        ASSERT_EQ(entry(p, c), (lit ? kLit : key ? kUnlit : Rgb{0, 0, 0})) << "level " << k.level << " entry " << c;
      }
      // Inside the range the DAC must match p for unlit keys and for codes without a key too;
      // outside it the mark must survive.
      ASSERT_EQ(dac(c), c >= k.first && c <= k.last ? entry(p, c) : kMarked) << "level " << k.level << " entry " << c;
    }

    // Colours the bomb colours wrote straight into the DAC meanwhile.
    for (int c = 0; c < 256; ++c) m.vga().set_dac_entry(c, 4, 5, 6);
    restorekeys(p, k.level);
    for (int c = 0; c < 256; ++c) {
      const bool key = (c >= 31 && c <= 96) || (c >= 123 && c <= 126);
      if (c < 128) {
        ASSERT_EQ(entry(p, c), (key ? kUnlit : Rgb{0, 0, 0})) << "level " << k.level << " entry " << c;
      }
      ASSERT_EQ(dac(c), (c >= k.first && c <= k.last ? entry(p, c) : Rgb{4, 5, 6}))
          << "level " << k.level << " entry " << c;
    }
  }
}

TEST_F(KeysTest, FromLevelOneToLevelTwo) {
  setkeys(p, 1);
  restorekeys(p, 1);
  setkeys(p, 2);
  // A (65) and D (68) lie in level 2's range 34 to 74 and are sent again by it. K, L and S (75,
  // 76, 83) lie above it, so they are unlit just because restorekeys ran for level 1.
  for (char c : std::string("KLASD")) EXPECT_EQ(dac(c), kUnlit) << c;
  for (char c : std::string("FGHJ;:")) EXPECT_EQ(dac(c), kLit) << c;
  EXPECT_EQ(dac('"'), kUnlit);
  EXPECT_EQ(dac('\''), kUnlit);
  // The DAC of the keys in level 1's range that level 2's range does not
  // cover came from level 1's restorekeys.
  EXPECT_EQ(dac('S'), kUnlit);
}

TEST_F(KeysTest, TheQuoteKeyIsNeverLitAndLevelTwoPutsItBack) {
  setkeys(p, 2);
  EXPECT_EQ(entry(p, '"'), kUnlit);
  EXPECT_EQ(entry(p, '\''), kUnlit);
  // The bomb colours turned it red during the level.
  m.vga().set_dac_entry('\'', 42, 0, 0);
  // The red is in the DAC alone and p still holds the unlit colour, so restorekeys can repair it
  // simply by uploading 34 to 74 again.
  m.vga().set_dac_entry('"', 42, 0, 0);
  restorekeys(p, 2);
  EXPECT_EQ(dac('\''), kUnlit);
  EXPECT_EQ(dac('"'), kUnlit);
}

TEST_F(KeysTest, RepeatingLevelFiveAfterItWasCompleted) {
  setkeys(p, 5);
  restorekeys(p, 5);
  setkeys(p, 6);
  restorekeys(p, 6);
  setkeys(p, 5);
  for (char c : std::string("RTYUFJ")) EXPECT_EQ(dac(c), kLit) << c;
  // Level 5 uploads 70 to 89, which leaves out E (69). Its unlit colour has to come from level 6's
  // restorekeys, whose range starts at 69.
  for (char c : std::string("QWEIOP")) EXPECT_EQ(dac(c), kUnlit) << c;
}

TEST_F(KeysTest, LevelTwelveLightsEveryLetterAndThePunctuationOnly) {
  // Level 12 sends just 44 to 90, so keys such as '!' (33) and '~' (126) would still hold the mark
  // without this upload.
  SetVGAPaletteBlock(p, 31, 96);  // the whole keyboard unlit, as after the game's set-up
  setkeys(p, 12);
  for (const RowArt& row : rows())
    for (char c : std::string(row.legends)) {
      const bool lit = (c >= 'A' && c <= 'Z') || std::string(";:,./<>?").find(c) != std::string::npos;
      EXPECT_EQ(dac(c), lit ? kLit : kUnlit) << c;
    }
}

TEST_F(KeysTest, ALevelOutsideTheTwelveChangesNothing) {
  // The two values next to the valid range 1 to 12, and a negative one.
  for (int level : {0, 13, -1}) {
    setkeys(p, level);
    restorekeys(p, level);
  }
  for (int c = 0; c < 256; ++c) ASSERT_EQ(dac(c), kMarked);
  for (int c = 33; c <= 96; ++c) ASSERT_EQ(entry(p, c), kUnlit);
}

}  // namespace
}  // namespace brelk_test
