#include "host/window/presenter.h"

#include <gtest/gtest.h>

namespace {

using host::window::Rect;

TEST(Letterbox, KeepsFourToThreeCentred) {
  struct Case {
    int w, h;
    Rect want;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},      // the default window: no border
      {1280, 720, {160, 0, 960, 720}},   // wide: bars left and right
      {800, 900, {0, 150, 800, 600}},    // tall: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},
      {321, 240, {0, 0, 320, 240}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::window::letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(NearestMap, EverySourceRowShownAndInOrder) {
  // 200 rows onto 720 (320x200 is 1.2 times taller than wide): each row
  // takes 3 or 4 lines, none is skipped, the mapping never goes back.
  const auto map = host::window::nearest_map(200, 720);
  ASSERT_EQ(map.size(), 720u);
  EXPECT_EQ(map.front(), 0);
  EXPECT_EQ(map.back(), 199);
  std::vector<int> lines(200, 0);
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(map[i], map[i - 1]);
    }
    ++lines[static_cast<std::size_t>(map[i])];
  }
  for (int n : lines) EXPECT_TRUE(n == 3 || n == 4) << n;
  // An exact multiple is a plain replication.
  const auto x = host::window::nearest_map(320, 960);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], static_cast<int>(i / 3));
}

TEST(ChangedRows, PixelsAndColoursInUse) {
  pc::Picture a;
  a.width = 4;
  a.height = 3;
  a.pixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 7};
  a.palette[7] = 0x123456;
  pc::Picture b = a;
  EXPECT_EQ(host::window::changed_rows(a, b), (std::vector<bool>{false, false, false}));
  b.pixels[5] = 9;  // row 1
  EXPECT_EQ(host::window::changed_rows(a, b), (std::vector<bool>{false, true, false}));
  b = a;
  b.palette[7] = 0x654321;  // only row 2 uses entry 7
  b.palette[200] = 0xFFFFFF;  // used nowhere
  EXPECT_EQ(host::window::changed_rows(a, b), (std::vector<bool>{false, false, true}));
  b = a;
  b.width = 2;
  b.height = 6;
  EXPECT_EQ(host::window::changed_rows(a, b), std::vector<bool>(6, true));
}

}  // namespace
