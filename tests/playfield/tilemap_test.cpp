// The tile map: its random build, the placement of single tiles in a page
// window and in the ring's second copy, and the scroll step over whole
// cycles of both pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "assets/TILES.h"
#include "pc/runtime.h"
#include "playfield/DIRTY.h"
#include "tests/playfield/playfield_support.h"
#include "vga/ANIMATE.h"

namespace brelk_test {
namespace {

using namespace brelk;

// The tile a draw r = rand() x 400 / 32768 gives, by ranges of r.
struct DrawRange {
  int first, last;
  int tile_in_column_0, tile_elsewhere;
};
constexpr DrawRange kDrawTable[] = {
    {0, 16, 0, 0},     {17, 17, 4, 4},   {18, 20, 3, 3},   {21, 74, 1, 1},    {75, 149, 2, 2},
    {150, 159, 5, 5},  {160, 160, 0, 0},  // no range of its own: plain space
    {161, 170, 6, 7},  {171, 399, 0, 0},
};

int expected_tile(int r, int column) {
  for (const DrawRange& d : kDrawTable)
    if (r >= d.first && r <= d.last) return column == 0 ? d.tile_in_column_0 : d.tile_elsewhere;
  ADD_FAILURE() << "draw " << r << " out of range";
  return -1;
}

class InitMapTest : public PcTest {};

TEST_F(InitMapTest, OneDrawPerCellColumnByColumnThroughTheTable) {
  int total_draws_of_160 = 0;
  std::set<int> tiles_seen;
  for (unsigned seed : {1u, 77u, 4242u}) {
    // Whatever a previous game left in the map must not matter.
    for (auto& column : Map)
      for (auto& cell : column) cell = 5;
    dos::srand(seed);
    std::vector<int> draws;
    for (int i = 0; i < kMapColumns * kMapRows; ++i) draws.push_back(static_cast<int>(std::int32_t{dos::rand()} * 400 / 32768));
    const int after = dos::rand();

    dos::srand(seed);
    InitMap();
    EXPECT_EQ(dos::rand(), after) << "exactly 2000 draws";

    int draws_of_160 = 0;
    for (int c = 0; c < kMapColumns; ++c) {
      for (int r = 0; r < kMapRows; ++r) {
        const int draw = draws[static_cast<std::size_t>(c * kMapRows + r)];
        if (draw == 160) ++draws_of_160;
        ASSERT_EQ(Map[c][r], expected_tile(draw, c)) << "seed " << seed << " column " << c << " row " << r
                                                      << " draw " << draw;
        tiles_seen.insert(Map[c][r]);
      }
    }
    total_draws_of_160 += draws_of_160;
  }
  EXPECT_EQ(tiles_seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // 160, the draw between the ranges of tiles 5 and 6/7, is checked above
  // only if one of the seeds draws it.
  EXPECT_GT(total_draws_of_160, 0) << "no seed drew 160: choose seeds that do";
}

class TileTest : public PlayfieldTest {
 protected:
  void SetUp() override {
    PlayfieldTest::SetUp();
    fill_planes(m.vga(), 0);
    store_test_tiles();
    fill_pattern_map();
  }
  // The memory image with tile `k` written whole at memory line `line`, column x.
  void put_tile(PlaneImage& image, int k, int x, int line) {
    const TestBitmap& t = test_tiles_[static_cast<std::size_t>(k)];
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) image.set_pixel(0, x + c, line + r, t.at(c, r));
  }
};

struct TileCase {
  const char* name;
  int column, row, map_top, mem_top, dup;
  std::vector<int> lines;  // memory lines where the tile's top lands (none: not drawn)
};
void PrintTo(const TileCase& c, std::ostream* os) { *os << c.name; }

class DrawTileTest : public TileTest, public ::testing::WithParamInterface<TileCase> {};

TEST_P(DrawTileTest, DrawsTheWholeTileWhereTheWindowShowsIt) {
  const TileCase& c = GetParam();
  PlaneImage expected(m.vga());
  for (int line : c.lines) put_tile(expected, Map[c.column][c.row], 16 * c.column, line);
  DrawTile(c.column, c.row, c.map_top, c.mem_top, static_cast<unsigned>(c.mem_top * 80), c.dup);
  const PlaneImage actual(m.vga());
  EXPECT_EQ(actual.first_difference(expected), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawTileTest,
    ::testing::Values(
        TileCase{"TopRowOfAWindow", 3, 0, 0, 287, 1, {287}},
        TileCase{"PartlyAboveTheWindow", 3, 0, 15, 287, 1, {272}},
        TileCase{"LowestLineJustInView", 5, 2, 47, 300, 0, {285}},
        TileCase{"WhollyAbove", 5, 2, 48, 300, 1, {}},
        TileCase{"TopLineJustInView", 7, 11, 0, 287, 0, {287 + 176}},
        TileCase{"JustBelow", 7, 12, 12, 287, 0, {}},
        // MapTop 1590: the window shows map lines 1590..1599 and 0..169.
        TileCase{"PastTheMapEndRow10", 19, 10, 1590, 300, 0, {300 + 170}},
        TileCase{"PastTheMapEndRow11NotShown", 19, 11, 1590, 300, 1, {}},
        TileCase{"PastTheMapEndRow99", 0, 99, 1590, 300, 0, {294}},
        TileCase{"PastTheMapEndRow0", 1, 0, 1590, 300, 0, {310}},
        // A new row whose top lands at ring line 70: drawn again 424 lines down.
        TileCase{"SecondRingCopy", 4, 20, 334, 84, 1, {70, 494}},
        TileCase{"NoCopyWithoutDup", 4, 20, 334, 84, 0, {70}},
        TileCase{"CopyUpToRingLine255", 4, 20, 320, 256, 1, {256}},
        TileCase{"CopyOfRingLine255", 4, 20, 321, 256, 1, {255, 679}},
        // Page 1's first step: MapLine 1599 at memory line 498, row 99 at -15.
        TileCase{"PageOneFirstStep", 9, 99, 1599, 498, 1, {483}}),
    [](const ::testing::TestParamInfo<TileCase>& info) { return std::string(info.param.name); });

TEST_F(TileTest, NewMapRowDrawsAllTwentyColumnsWithTheirCopies) {
  PlaneImage expected(m.vga());
  for (int c = 0; c < kMapColumns; ++c) {
    put_tile(expected, Map[c][20], 16 * c, 70);
    put_tile(expected, Map[c][20], 16 * c, 494);
  }
  DrawNewMapRow(20, 334, 84, 84 * 80);
  EXPECT_EQ(PlaneImage(m.vga()).first_difference(expected), "");
}

TEST_F(TileTest, LoadTilesStoresTheTenTilesFromAddress55680) {
  for (auto*& t : Tile) {
    farfree(t);
    t = nullptr;
  }
  loadtiles();
  LINEAR_BITMAP* const art[kTiles] = {TILE0, TILE1, TILE2, TILE3, TILE4, TILE5, TILE6, TILE7, TILE8, TILE9};
  for (int k = 0; k < kTiles; ++k) {
    ASSERT_NE(Tile[k], nullptr);
    EXPECT_EQ(Tile[k]->VideoDataOffset, kTileStorage + 64 * k);
    EXPECT_EQ(Tile[k]->Width, 4);
    EXPECT_EQ(Tile[k]->Height, 16);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        ASSERT_EQ(m.vga().plane_byte(c & 3, static_cast<std::uint16_t>(kTileStorage + 64 * k + r * 4 + c / 4)),
                  art[k]->Data()[r * 16 + c])
            << "tile " << k;
  }
  EXPECT_EQ(kTileStorage + 64 * kTiles, 704 * 80) << "the tiles end with the last line of the layout";
}

// Both pages scrolled in turn, as the game loop and its flips alternate
// them, for 800 steps each: a whole map cycle and almost four ring cycles.
TEST_F(TileTest, ScrollingBothPagesKeepsEveryWindowWholeThroughTheRingAndTheMapEnd) {
  SetUpModeX();
  ASSERT_EQ(window_difference(0), "");
  ASSERT_EQ(window_difference(1), "");
  std::set<int> mem_lines_seen[2];
  for (int step = 0; step < 1600; ++step) {
    const int h = 1 - step % 2;  // page 1 is scrolled first
    HiddenPage = static_cast<std::int16_t>(h);
    const int old_mem = MemLine[h], old_map = MapLine[h];
    const std::uint16_t other_offset = PageOffset[1 - h];

    m.start_port_trace();
    ScrollScreen();
    const auto trace = m.take_port_trace();
    // Each tile blit selects the latch-copy write mode once.
    int blits = 0;
    for (std::size_t i = 0; i + 1 < trace.size(); ++i)
      if (trace[i].write && trace[i].port == 0x3CE && (trace[i].value & 0xFF) == 0x05) ++blits;

    const int want_mem = old_mem - 2 < kRingFirstLine ? old_mem - 2 + kRingLines : old_mem - 2;
    ASSERT_EQ(MemLine[h], want_mem) << "step " << step;
    ASSERT_GE(MemLine[h], 76);
    ASSERT_LE(MemLine[h], 499);
    ASSERT_EQ(PageOffset[h], MemLine[h] * 80) << "step " << step;
    ASSERT_EQ(MapLine[h], (old_map + 1598) % 1600) << "step " << step;
    ASSERT_EQ(PageOffset[1 - h], other_offset) << "the other page does not move";
    mem_lines_seen[h].insert(MemLine[h]);

    // A row is drawn exactly when a new one comes into view at the top:
    // 20 tiles, and 20 more where the second copy of the ring needs them.
    const bool new_row = MapLine[h] / 16 != old_map / 16;
    const int tile_top = h == 0 ? -14 : -15;
    const int want_blits = new_row ? 20 * (MemLine[h] + tile_top < 256 ? 2 : 1) : 0;
    ASSERT_EQ(blits, want_blits) << "step " << step << " page " << h << " map line " << MapLine[h];
    if (new_row) {
      ASSERT_EQ(MapLine[h] % 16, -tile_top);
    }

    const std::string difference = window_difference(h);
    ASSERT_EQ(difference, "") << "step " << step;
  }
  EXPECT_EQ(window_difference(0), "");
  EXPECT_EQ(window_difference(1), "");
  // Every odd line of the ring for page 0 (from 287), every even one for
  // page 1 (from 500).
  EXPECT_EQ(mem_lines_seen[0].size(), 212u);
  EXPECT_EQ(mem_lines_seen[1].size(), 212u);
  EXPECT_EQ(*mem_lines_seen[0].begin(), 77);
  EXPECT_EQ(*mem_lines_seen[0].rbegin(), 499);
  EXPECT_EQ(*mem_lines_seen[1].begin(), 76);
  EXPECT_EQ(*mem_lines_seen[1].rbegin(), 498);
}

TEST_F(TileTest, ScrollStepsAtTheRingStart) {
  SetUpModeX();
  HiddenPage = 0;
  const struct {
    int from, to;
  } cases[] = {{77, 499}, {76, 498}, {78, 76}, {500, 498}};
  for (const auto& c : cases) {
    MemLine[0] = static_cast<std::int16_t>(c.from);
    PageOffset[0] = static_cast<std::uint16_t>(c.from * 80);
    MapLine[0] = 800;
    ScrollScreen();
    EXPECT_EQ(MemLine[0], c.to) << c.from;
    EXPECT_EQ(PageOffset[0], c.to * 80) << c.from;
  }
}

}  // namespace
}  // namespace brelk_test
