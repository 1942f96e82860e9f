// The status panel's background, against the table of its tiles.
#include <gtest/gtest.h>

#include "assets/STATUSTILES.h"
#include "playfield/STATUS.h"
#include "tests/playfield/playfield_support.h"

namespace brelk_test {
namespace {

using namespace brelk;

// The tile the background table puts at panel line y, cell column c, or -1
// where nothing is drawn.
int table_tile(int y, int c) {
  if (y < 10) return -1;
  if (y >= 30) return 4;
  const int k = (y - 10) / 4;
  if (c == 8 - 2 * k) return 1;
  if (c == 9 - 2 * k) return 0;
  if (c >= 10 - 2 * k && c <= 9 + 2 * k) return 4;
  if (c == 10 + 2 * k) return 2;
  if (c == 11 + 2 * k) return 3;
  return -1;
}

class StatusTilesTest : public PlayfieldTest {};

TEST_F(StatusTilesTest, TheBackgroundIsTheTableOfTiles) {
  LINEAR_BITMAP* const art[5] = {S_TILE0, S_TILE1, S_TILE2, S_TILE3, S_TILE4};
  loadstatustiles();
  for (PLANAR_BITMAP* t : s_tile) ASSERT_NE(t, nullptr);
  writestatustiles();
  for (PLANAR_BITMAP* t : s_tile) EXPECT_EQ(t, nullptr) << "released";

  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int k = table_tile(y, x / 16);
      const int want = k < 0 ? 0 : art[k]->Data()[((y - 10) % 4) * 16 + x % 16];
      ASSERT_EQ(memory_pixel(y, x), want) << "panel line " << y << " x " << x;
    }
  }
  // Nothing below the panel.
  for (int x = 0; x < 320; ++x) ASSERT_EQ(memory_pixel(60, x), 0);

  // The roof as the player sees it: line 12 is empty left of x 128 and
  // right of x 191, line 29 spans the whole width, and from line 30 on the
  // panel is its grey.
  for (int x = 0; x < 320; ++x) {
    if (x < 128 || x > 191) {
      EXPECT_EQ(memory_pixel(12, x), 0) << x;
    }
    EXPECT_NE(memory_pixel(29, x), 0) << x;
    for (int y = 30; y < 60; ++y) ASSERT_EQ(memory_pixel(y, x), 6);
  }
}

TEST(StatusTileArtTest, EdgePiecesUseTheGreyAndTheBlackTheFillOnlyTheGrey) {
  LINEAR_BITMAP* const art[5] = {S_TILE0, S_TILE1, S_TILE2, S_TILE3, S_TILE4};
  for (int k = 0; k < 5; ++k) {
    ASSERT_EQ(art[k]->Width, 16);
    ASSERT_EQ(art[k]->Height, 4);
    bool grey = false, black = false;
    for (int i = 0; i < 64; ++i) {
      const int v = art[k]->Data()[i];
      ASSERT_TRUE(v == 6 || (v == 16 && k < 4)) << "S_TILE" << k;
      grey |= v == 6;
      black |= v == 16;
    }
    EXPECT_TRUE(grey);
    EXPECT_EQ(black, k < 4);
  }
}

}  // namespace
}  // namespace brelk_test
