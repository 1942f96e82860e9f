#include "host/changed_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ChangedRows, PixelsAndColoursInUse) {
  pc::Picture a;
  a.width = 4;
  a.height = 3;
  a.pixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 7};
  a.palette[7] = 0x123456;
  pc::Picture b = a;
  EXPECT_EQ(host::changed_rows(a, b), (std::vector<bool>{false, false, false}));
  b.pixels[5] = 9;  // row 1
  EXPECT_EQ(host::changed_rows(a, b), (std::vector<bool>{false, true, false}));
  b = a;
  b.palette[7] = 0x654321;  // only row 2 uses entry 7
  b.palette[200] = 0xFFFFFF;  // used nowhere
  EXPECT_EQ(host::changed_rows(a, b), (std::vector<bool>{false, false, true}));
  b = a;
  b.width = 2;
  b.height = 6;
  EXPECT_EQ(host::changed_rows(a, b), std::vector<bool>(6, true));
}

// Pictures taken one after another: the rows each gives follow what the
// shown copy holds, the entries a row uses as its pixels change too.
TEST(ShownPicture, GivesTheRowsThatChangedSinceThePictureTakenBefore) {
  pc::Picture pic;
  pic.width = 4;
  pic.height = 3;
  pic.pixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
  host::ShownPicture shown;
  ASSERT_TRUE(shown.take(pic, false));  // the first picture: whole
  EXPECT_TRUE(shown.whole());
  EXPECT_FALSE(shown.take(pic, false));
  EXPECT_TRUE(shown.take(pic, true));  // asked for whole
  EXPECT_EQ(shown.rows(), std::vector<bool>(3, true));

  struct Step {
    const char* what;
    std::vector<std::pair<int, std::uint8_t>> pixels;   // (index into pixels, new DAC index)
    std::vector<std::pair<int, std::uint32_t>> colours;  // (DAC entry, new colour)
    std::vector<bool> rows;
  };
  const Step steps[] = {
      {"row 0 takes up entry 5", {{0, 5}}, {}, {true, false, false}},
      {"entry 5's colour: row 0 alone uses it", {}, {{5, 0xFF0000}}, {true, false, false}},
      {"row 0 gives entry 5 up again", {{0, 1}}, {}, {true, false, false}},
      {"entry 5's colour once more: no row uses it now", {}, {{5, 0x00FF00}}, {false, false, false}},
      {"entry 3: row 2", {}, {{3, 0x0000FF}}, {false, false, true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const auto& [at, index] : step.pixels) pic.pixels[static_cast<std::size_t>(at)] = index;
    for (const auto& [entry, rgb] : step.colours) pic.palette[static_cast<std::size_t>(entry)] = rgb;
    const bool any = shown.take(pic, false);
    EXPECT_FALSE(shown.whole());
    EXPECT_EQ(any, step.rows != std::vector<bool>(3, false));
    if (any) {
      EXPECT_EQ(shown.rows(), step.rows);
    }
  }
}

}  // namespace
