// Text cells, centring, the screen clear, the star backdrop and the palette
// preparation of the 320x200 screens, on a fresh machine each.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "assets/TILES.h"
#include "panel/GAMEPAL.h"
#include "pc/bios.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "screens/BOMBFUNC.h"
#include "vga/VGA.h"

namespace {

// Drives the text, clear, backdrop and palette routines and judges them by what they leave in the
// frame buffer, the BIOS cursor and the DAC. The text and clear tests first fill the frame buffer
// with a marker value, so that a pixel a routine never wrote can be told from one it wrote as 0.
// Pixels are then read back either as counts per 8x8 cell or by matching whole 16x16 areas against
// the stored tiles.
constexpr int kWidth = 320;

struct Mode13Test : ::testing::Test {
  pc::Machine m;
  // Declared after m because it is built from it; members are initialised in this order.
  pc::MachineScope scope{m};

  void SetUp() override { brelk::SetMode13h(); }

  unsigned char* screen() { return dos::MK_FP(0xA000, 0); }
  unsigned char pixel(int x, int y) { return screen()[y * kWidth + x]; }
  void fill(unsigned char value) { std::memset(screen(), value, 64000); }

  // What an 8x8 cell holds: how many pixels of `ink`, of 0, and of anything else.
  struct CellInks {
    int ink = 0, zero = 0, other = 0;
  };
  // Each of the 64 pixels lands in exactly one count, so the three add up to 64. The ink is tested
  // first: with an ink of 0, black pixels would count as ink and zero would stay 0.
  CellInks cell(int row, int column, int ink) {
    CellInks c;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int v = pixel(column * 8 + x, row * 8 + y);
        (v == ink ? c.ink : v == 0 ? c.zero : c.other)++;
      }
    return c;
  }
};

TEST_F(Mode13Test, CenterStringStartsAtTruncatedHalfOfTheSpareColumns) {
  struct Case {
    int length;
    int first_column;
  };
  // The first column is (40 - length) / 2 in whole numbers: 11 characters leave 29 columns, and 29
  // / 2 gives 14, the same start as for 12. A length of 40 fills the row.
  for (const Case k : {Case{11, 14}, Case{12, 14}, Case{36, 2}, Case{40, 0}}) {
    SCOPED_TRACE(k.length);
    // Refilled for each case, or the previous string would still be there. 0x55 is neither 0 nor
    // the ink 15, so an untouched cell counts 64 in other.
    fill(0x55);
    brelk::CenterString(std::string(static_cast<std::size_t>(k.length), 'X').c_str(), 12, 15);
    for (int column = 0; column < 40; ++column) {
      const CellInks c = cell(12, column, 15);
      if (column >= k.first_column && column < k.first_column + k.length) {
        // A glyph cell: strokes in the colour on a black cell.
        EXPECT_GT(c.ink, 0) << column;
        EXPECT_GT(c.zero, 0) << column;
        EXPECT_EQ(c.other, 0) << column;
      } else {
        EXPECT_EQ(c.other, 64) << "cell left untouched at column " << column;
      }
    }
    // The rows above and below are not touched.
    EXPECT_EQ(cell(11, k.first_column, 15).other, 64);
    EXPECT_EQ(cell(13, k.first_column, 15).other, 64);
  }
}

TEST_F(Mode13Test, DrawStringPlacesOneCharacterPerCellAndLeavesTheCursorOnTheLast) {
  fill(0x55);
  brelk::DrawString("AB", 3, 38, 4);
  EXPECT_EQ(m.bios().cursor_row(), 3);
  EXPECT_EQ(m.bios().cursor_column(), 39);
  EXPECT_EQ(cell(3, 38, 4).other, 0);
  EXPECT_EQ(cell(3, 39, 4).other, 0);
  EXPECT_EQ(cell(3, 37, 4).other, 64);
  // Different glyphs: the two cells differ.
  bool differ = false;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) differ |= pixel(38 * 8 + x, 24 + y) != pixel(39 * 8 + x, 24 + y);
  EXPECT_TRUE(differ);
}

TEST_F(Mode13Test, ClearMode13hScreenZeroesTheWholeFrameBuffer) {
  fill(0xA7);
  brelk::ClearMode13hScreen();
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(screen()[i], 0) << i;
}

// Which stored tile the 16x16 area at (x, y) shows exactly, or -1.
int tile_at(unsigned char* screen, int x, int y) {
  // The order matters: the index returned is compared with the number of stars expected, 0 to 2.
  brelk::LINEAR_BITMAP* tiles[3] = {brelk::TILE0, brelk::TILE1, brelk::TILE2};
  for (int t = 0; t < 3; ++t) {
    bool same = true;
    for (int r = 0; r < 16 && same; ++r)
      same = std::memcmp(screen + (y + r) * kWidth + x, tiles[t]->Data() + r * 16, 16) == 0;
    if (same) return t;
  }
  return -1;
}

TEST_F(Mode13Test, BackdropIsTwelveRowsOfTilesChosenByTheRandomScale) {
  std::memset(screen() + 192 * kWidth, 0x3C, 8 * kWidth);  // the lines below the tiles
  // Drawing uses up random numbers, so the same seed is set again below to replay them. The
  // checking loop must take one number per tile, row by row from the left, as the drawing does.
  dos::srand(1234);
  brelk::draw_mode13_tiles();

  // The same random numbers, scaled by 11/32768: 0-7 empty, 8-9 one star, 10 two.
  dos::srand(1234);
  std::array<int, 3> counts{};
  for (int y = 0; y <= 176; y += 16)
    for (int x = 0; x <= 304; x += 16) {
      // For example, 24000 * 11 / 32768 is 8, one star; the largest value, 32767, gives 10, two
      // stars.
      const long t = static_cast<long>(dos::rand()) * 11 / 32768;
      const int expected = t <= 7 ? 0 : t <= 9 ? 1 : 2;
      ASSERT_EQ(tile_at(screen(), x, y), expected) << x << "," << y;
      ++counts[static_cast<std::size_t>(expected)];
    }
  // Makes sure this seed really produced both star tiles, so that the comparison above covered
  // them.
  EXPECT_GT(counts[1], 0);
  EXPECT_GT(counts[2], 0);
  for (int i = 192 * kWidth; i < 64000; ++i) ASSERT_EQ(screen()[i], 0x3C) << "line " << i / kWidth;
}

TEST_F(Mode13Test, EachBackdropIsANewPatternAndTheLastLinesStayBlack) {
  brelk::draw_mode13_tiles();
  // A copy is needed, since screen() points at the live frame buffer that the second drawing
  // overwrites.
  std::vector<unsigned char> first(screen(), screen() + 64000);
  brelk::ClearMode13hScreen();
  brelk::draw_mode13_tiles();
  EXPECT_NE(std::memcmp(first.data(), screen(), 64000), 0);
  for (int y = 0; y <= 176; y += 16)
    for (int x = 0; x <= 304; x += 16) ASSERT_NE(tile_at(screen(), x, y), -1);
  for (int i = 192 * kWidth; i < 64000; ++i) ASSERT_EQ(screen()[i], 0);
}

TEST_F(Mode13Test, TextOverTheBackdropSitsOnABlackCellAndABlankErasesIt) {
  // A star under the text's cell, whatever the random pattern put there.
  brelk::draw_mode13_tiles();
  brelk::BltLinear(brelk::TILE1, 0, 0, screen());  // star at (8, 7): in cell (0, 1)
  // The star pixel is neither 0 nor the ink 14, so if it survived the text it would count in other
  // and the sum below would fall short of 64.
  ASSERT_EQ(pixel(8, 7), 7);
  brelk::DrawString("W", 0, 1, 14);
  const CellInks written = cell(0, 1, 14);
  EXPECT_GT(written.ink, 0);
  EXPECT_EQ(written.ink + written.zero, 64) << "no star or ground pixel remains in the cell";
  EXPECT_EQ(pixel(7, 7), 16) << "the neighbouring cell keeps the backdrop";

  // DrawChar takes no position; it draws at the cursor.
  brelk::SetCursorPosition(0, 1);
  brelk::DrawChar(' ', 9);
  EXPECT_EQ(cell(0, 1, 9).zero, 64) << "a blank leaves a black cell, not the stars";
}

TEST_F(Mode13Test, BlackOutNewScreenKeepsTheBiosPaletteAsTheFadeTarget) {
  // Read before the call, which turns the DAC black.
  std::array<std::array<std::uint8_t, 3>, 256> bios{};
  for (int i = 0; i < 256; ++i) bios[static_cast<std::size_t>(i)] = m.vga().dac_entry(i);
  // Shows that a real palette is loaded; with an all-black one the comparison would prove little.
  ASSERT_EQ(bios[2], (std::array<std::uint8_t, 3>{0, 42, 0}));
  // A filler, so that matching values can only come from the call.
  std::memset(brelk::GamePalette, 0x11, sizeof brelk::GamePalette);

  brelk::BlackOutNewScreen();

  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const auto& e = bios[static_cast<std::size_t>(i)];
    EXPECT_EQ(brelk::GamePalette[i][0], e[0]);
    EXPECT_EQ(brelk::GamePalette[i][1], e[1]);
    EXPECT_EQ(brelk::GamePalette[i][2], e[2]);
    EXPECT_EQ(m.vga().dac_entry(i), (std::array<std::uint8_t, 3>{0, 0, 0}));
  }
}

TEST_F(Mode13Test, ProgramInitSetsMode13hAndMakesBlackPaletteBlack) {
  // Leaves the mode that SetUp has set, so that finding 13h afterwards is the work of ProgramInit.
  brelk::SetVGAMode(3);
  std::memset(brelk::BlackPalette, 0x2A, sizeof brelk::BlackPalette);
  brelk::ProgramInit();
  EXPECT_EQ(m.bios().video_mode(), 0x13);
  EXPECT_EQ(brelk::GScreenWidth, 320);
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(brelk::BlackPalette[i][c], 0) << i;
}

TEST_F(Mode13Test, FadesRunBetweenBlackPaletteAndGamePaletteInTheirTime) {
  struct Case {
    int ms;
    int retraces;  // two per update of all 256 entries, updates = ms * 60 / 2000 + 1
  };
  // Needed first: it fills GamePalette, the target of the fades, and leaves the DAC black for the
  // first FadeIn.
  brelk::BlackOutNewScreen();
  // 1500 * 60 / 2000 + 1 is 46 updates, so 92 retraces or about 1313 ms; 500 ms gives 16 updates,
  // 32 retraces and about 457 ms.
  for (const Case k : {Case{1500, 92}, Case{500, 32}}) {
    SCOPED_TRACE(k.ms);
    const pc::Nanos start = m.now();
    brelk::FadeIn(k.ms);
    const double in_ms = static_cast<double>(m.now() - start) / pc::kNanosPerMilli;
    for (int i = 0; i < 256; ++i)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(m.vga().dac_entry(i)[static_cast<std::size_t>(c)], brelk::GamePalette[i][c]);
    // A new starting point, so that the time of FadeIn is not counted in that of FadeOut.
    const pc::Nanos middle = m.now();
    brelk::FadeOut(k.ms);
    const double out_ms = static_cast<double>(m.now() - middle) / pc::kNanosPerMilli;
    for (int i = 0; i < 256; ++i) ASSERT_EQ(m.vga().dac_entry(i), (std::array<std::uint8_t, 3>{0, 0, 0}));
    // At the 70 Hz of mode 13h, within one frame.
    EXPECT_NEAR(in_ms, k.retraces * 1000.0 / 70.086, 15);
    EXPECT_NEAR(out_ms, k.retraces * 1000.0 / 70.086, 15);
  }
}

}  // namespace
