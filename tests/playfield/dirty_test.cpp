// Dirty tiles, the sprite erase and the playfield set-up with its split screen.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "playfield/DIRTY.h"
#include "tests/playfield/playfield_support.h"

namespace brelk_test {
namespace {

using namespace brelk;

using Cells = std::set<std::pair<int, int>>;  // (column, row)

Cells marked(const DIRTY_MAP map) {
  Cells cells;
  for (int c = 0; c < kMapColumns; ++c)
    for (int r = 0; r < kMapRows; ++r)
      if (map[c][r] != 0) cells.insert({c, r});
  return cells;
}

struct MarkCase {
  const char* name;
  int top_line, x, y;
  unsigned width, height;
  int origin_x, origin_y;
  Cells cells;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MarkDirtyTilesTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(MarkDirtyTilesTest, MarksTheCornersOfTheBoxOnePixelPastIt) {
  const MarkCase& c = GetParam();
  static DIRTY_MAP map;
  ClearDirtyTiles(map);
  MarkDirtyTiles(map, c.top_line, c.x, c.y, c.width, c.height, c.origin_x, c.origin_y);
  EXPECT_EQ(marked(map), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkDirtyTilesTest,
    ::testing::Values(
        MarkCase{"InsideOneTile", 0, 32, 0, 7, 14, 0, 0, {{2, 0}}},
        MarkCase{"RightEdgeOnATileBoundary", 0, 9, 1, 7, 14, 0, 0, {{0, 0}, {1, 0}}},
        MarkCase{"BottomEdgeOnATileBoundary", 0, 40, 2, 7, 14, 0, 0, {{2, 0}, {2, 1}}},
        MarkCase{"FourTiles", 16, 60, 10, 7, 14, 0, 0, {{3, 1}, {4, 1}, {3, 2}, {4, 2}}},
        MarkCase{"WrapsAcrossTheRightSide", 0, 314, 0, 7, 14, 0, 0, {{19, 0}, {0, 0}}},
        MarkCase{"WrapsAcrossTheMapEnd", 1598, 32, 10, 7, 14, 0, 0, {{2, 0}, {2, 1}}},
        MarkCase{"LastMapRow", 1584, 100, 3, 7, 14, 0, 0, {{6, 99}, {6, 0}}},
        MarkCase{"HotSpotMovesTheBox", 0, 35, 23, 7, 14, 3, 7, {{2, 1}}},
        MarkCase{"WholeTileBox", 0, 16, 16, 16, 16, 0, 0, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

TEST(DirtyTilesTest, ClearClearsAllTwoThousandFlags) {
  static DIRTY_MAP map;
  for (auto& column : map)
    for (auto& cell : column) cell = 3;
  ClearDirtyTiles(map);
  EXPECT_TRUE(marked(map).empty());
}

class EraseTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    store_test_tiles();
    fill_pattern_map();
    SetUpModeX();
    ball_ = LinearToPlanar(sprite_.get());
    PlanarBallBitmap = ball_;
    std::memset(Erase, 0, sizeof Erase);
    std::memset(erasebomb, 0, sizeof erasebomb);
    for (auto& l : letters) l.active = 5;
  }
  void TearDown() override {
    PlanarBallBitmap = nullptr;
    farfree(ball_);
    PlayfieldTest::TearDown();
  }

  // Draws slot i's sprite into page h at (x, y) as the bomb drawing does.
  void draw_sprite(int i, int h, int x, int y) {
    BltPlanar(ball_, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), PageOffset[h]);
    OldX[i][h] = static_cast<std::int16_t>(x);
    OldY[i][h] = static_cast<std::int16_t>(y);
    Erase[i][h] = TRUE;
  }

  TestBitmap sprite_{7, 14, [](int c, int r) { return static_cast<unsigned char>(250 + (c + r) % 5); }};
  PLANAR_BITMAP* ball_ = nullptr;
};

// Slot positions over the whole playfield, at its edges and corners too
// (at x 314 the box's last column is drawn at x 0 of the next line).
constexpr std::pair<int, int> kPositions[kSlots] = {
    {0, 2},    {313, 2},  {314, 7},  {150, 164}, {0, 164},  {313, 164}, {32, 2},   {15, 15},  {16, 16},
    {100, 50}, {101, 51}, {205, 90}, {290, 120}, {47, 131}, {64, 144},  {250, 30}, {170, 77}, {7, 100}};

TEST_F(EraseTest, ErasingRestoresThePageByteForByteAfterScrollingThroughTheMapEnd) {
  // Page 1 through its first steps, so that its window crosses map line
  // 1599 (MapLine 1599, 1597, ...), and page 0 through the ring's start.
  for (int frame = 0; frame < 230; ++frame) {
    HiddenPage = static_cast<std::int16_t>(1 - frame % 2);
    const int h = HiddenPage;
    if (frame % 37 < 2 || frame > 205) {
      const PlaneImage before(m.vga());
      for (int i = 0; i < kSlots; ++i)
        draw_sprite(i, h, kPositions[i].first, kPositions[i].second + frame % 5 - 2);
      ASSERT_FALSE(PlaneImage(m.vga()) == before);
      EraseSprites();
      ASSERT_EQ(PlaneImage(m.vga()).first_difference(before), "") << "frame " << frame << " page " << h;
      for (int i = 0; i < kSlots; ++i) ASSERT_EQ(Erase[i][h], 0);
    } else {
      EraseSprites();
    }
    ScrollScreen();
    ASSERT_EQ(window_difference(h), "") << "frame " << frame;
  }
}

TEST_F(EraseTest, BombsEnteringAtTheTopLeaveTheWindowWhole) {
  // A bomb above the top edge is drawn partly into the lines above the
  // window; what lies there belongs to rows not yet in view, which are drawn
  // whole when they come into view. The window itself is restored.
  for (int frame = 0; frame < 40; ++frame) {
    HiddenPage = static_cast<std::int16_t>(1 - frame % 2);
    const int h = HiddenPage;
    for (int i = 0; i < kSlots; ++i) draw_sprite(i, h, 17 * i, -13 + (frame + i) % 14);
    EraseSprites();
    ASSERT_EQ(window_difference(h), "") << "frame " << frame;
    ScrollScreen();
    ASSERT_EQ(window_difference(h), "") << "frame " << frame;
  }
}

TEST_F(EraseTest, ErasesOnlyThisPagesSpritesAndReleasesFinishedSlots) {
  HiddenPage = 1;
  draw_sprite(3, 0, 100, 40);  // on the shown page: stays
  draw_sprite(4, 1, 120, 60);
  erasebomb[5] = 1;
  erasebomb[6] = 2;
  const std::uint8_t on_page0 = memory_pixel(MemLine[0] + 40, 100);
  EraseSprites();
  EXPECT_EQ(memory_pixel(MemLine[0] + 40, 100), on_page0);
  EXPECT_EQ(Erase[3][0], TRUE);
  EXPECT_EQ(Erase[4][1], 0);
  EXPECT_EQ(window_difference(1), "");
  EXPECT_EQ(letters[5].active, FALSE);
  EXPECT_EQ(letters[6].active, 5);
  EXPECT_EQ(letters[4].active, 5);
}

TEST_F(EraseTest, NothingToEraseRedrawsNothing) {
  HiddenPage = 1;
  m.start_port_trace();
  EraseSprites();
  EXPECT_TRUE(m.take_port_trace().empty());
}

TEST_F(EraseTest, TheBoxFollowsTheBombsHotSpot) {
  // A hot spot 3 right and 5 down of the top-left corner: drawn at (x, y),
  // the box starts at (x - 3, y - 5).
  farfree(ball_);
  TestBitmap offset_sprite(7, 14, [](int c, int r) { return static_cast<unsigned char>(250 + (c + r) % 5); }, 3, 5);
  ball_ = LinearToPlanar(offset_sprite.get());
  PlanarBallBitmap = ball_;
  HiddenPage = 1;
  const PlaneImage before(m.vga());
  draw_sprite(0, 1, 19, 5);  // covers x 16..22, lines 0..13: column 1 only with the hot spot
  EraseSprites();
  EXPECT_EQ(PlaneImage(m.vga()).first_difference(before), "");
}

class SetUpTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    store_test_tiles();
    fill_pattern_map();
  }
};

TEST_F(SetUpTest, BothPagesDrawnPageZeroShownSplitScreenAt360) {
  HiddenPage = 0;
  SetUpModeX();
  EXPECT_EQ(MapLine[0], 0);
  EXPECT_EQ(MemLine[0], 287);
  EXPECT_EQ(PageOffset[0], 22960);
  EXPECT_EQ(MapLine[1], 1);
  EXPECT_EQ(MemLine[1], 500);
  EXPECT_EQ(PageOffset[1], 40000);
  EXPECT_EQ(HiddenPage, 1);
  EXPECT_EQ(window_difference(0), "");
  EXPECT_EQ(window_difference(1), "");

  // Line compare 360: 68h, bit 8 (1) in the overflow register, bit 9 (0) in
  // bit 6 of the maximum scan line register, which the mode set had left at
  // 1 (41h: no split); the other bits as the mode set left them.
  EXPECT_EQ(m.vga().crtc(0x18), 0x68);
  EXPECT_EQ(m.vga().crtc(0x07), 0x3E | 0x10);
  EXPECT_EQ(m.vga().crtc(0x09), 0x01);
  EXPECT_TRUE(m.cpu().interrupts_enabled());

  // What the player sees: page 0 with map line 0 on top, and below line 180
  // the memory from address 0, whatever is there.
  for (unsigned a = 0; a < 60 * 80; ++a)
    for (int p = 0; p < 4; ++p) m.vga().set_plane_byte(p, static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(1 + (a * 4 + p) % 200));
  pc::Picture pic;
  m.vga().scan_out(m.now(), pic);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int want = y < 180 ? map_pixel(y, x) : 1 + ((y - 180) * 320 + x) % 200;
      ASSERT_EQ(pic.pixels[static_cast<std::size_t>(y * 320 + x)], want) << "screen line " << y << " x " << x;
    }
  }
}

}  // namespace
}  // namespace brelk_test
