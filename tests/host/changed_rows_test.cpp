#include "host/changed_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The rows a picture changes, found over the whole picture (no row's
// entries given) and with each row's entries given.
TEST(FindChangedRows, PixelsAndColoursInUse) {
  auto changed = [](const pc::Picture& shown, const pc::Picture& next, bool with_sets) {
    std::vector<host::ColourSet> sets;
    const auto width = static_cast<std::size_t>(shown.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(shown.height); ++y) {
      sets.push_back(host::colours_of(shown.pixels.data() + y * width, width));
    }
    std::vector<bool> rows;
    const bool any = host::find_changed_rows(shown, next, rows, with_sets ? &sets : nullptr);
    EXPECT_EQ(any, std::find(rows.begin(), rows.end(), true) != rows.end());
    return rows;
  };
  for (const bool with_sets : {false, true}) {
    SCOPED_TRACE(with_sets ? "with each row's entries" : "looking at every pixel");
    pc::Picture a;
    a.width = 4;
    a.height = 3;
    a.pixels = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 7};
    a.palette[7] = 0x123456;
    pc::Picture b = a;
    EXPECT_EQ(changed(a, b, with_sets), (std::vector<bool>{false, false, false}));
    b.pixels[5] = 9;  // row 1
    EXPECT_EQ(changed(a, b, with_sets), (std::vector<bool>{false, true, false}));
    b.palette[7] = 0x654321;  // and row 2, the only one using entry 7
    EXPECT_EQ(changed(a, b, with_sets), (std::vector<bool>{false, true, true}));
    b = a;
    b.palette[7] = 0x654321;    // only row 2 uses entry 7
    b.palette[200] = 0xFFFFFF;  // used nowhere
    EXPECT_EQ(changed(a, b, with_sets), (std::vector<bool>{false, false, true}));
    // Pixels of one version are the same pixels: they are not compared.
    b = a;
    a.pixel_version = b.pixel_version = 5;
    b.pixels[0] = 9;
    EXPECT_EQ(changed(a, b, with_sets), (std::vector<bool>{false, false, false}));
    b.palette[3] = 0x0000FF;  // their colours still are
    EXPECT_EQ(changed(a, b, with_sets), (std::vector<bool>{false, false, true}));
    b = a;
    b.width = 2;
    b.height = 6;
    EXPECT_EQ(changed(a, b, with_sets), std::vector<bool>(6, true));
  }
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
