// The icon files the build writes from the text grids of assets/ICON.cpp:
// every PNG is its grid scaled by a whole factor, pixel for pixel, in the
// VGA's default colours with index 0 transparent, and the SVG draws the
// 32 x 32 grid.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assets/ICON.h"
#include "pc/rom_data.h"

namespace {

const std::filesystem::path kIcons = BRELK_ICON_DIR;

struct Rgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

Rgba read_rgba(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGBA;
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

std::uint8_t eight_bit(std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

TEST(Icons, EachPngIsItsGridScaledByAWholeFactor) {
  const auto& palette = pc::default_palette();
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const Rgba icon = read_rgba(kIcons / name / "apps" / "brelk-attack.png");
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const int grid = size % 32 == 0 ? 32 : 16;
    const unsigned char* art = grid == 32 ? brelk::ICON32.Pixels : brelk::ICON16.Pixels;
    const int factor = size / grid;
    int mismatches = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const unsigned char index = art[(y / factor) * grid + x / factor];
        const std::uint8_t* p = &icon.pixels[(static_cast<std::size_t>(y) * size + x) * 4];
        const bool same = index == 0 ? p[3] == 0
                                     : p[3] == 255 && p[0] == eight_bit(palette[index][0]) &&
                                           p[1] == eight_bit(palette[index][1]) && p[2] == eight_bit(palette[index][2]);
        if (!same && ++mismatches <= 3) ADD_FAILURE() << "pixel (" << x << ", " << y << ") is not index " << int(index);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(Icons, GridsShowAPlateWithAYellowCharacterOnATransparentCorner) {
  // Corners transparent (the rounded square), the plate's yellow (index 14)
  // present in both grids.
  for (const auto& [grid, art] : {std::pair{16, brelk::ICON16.Pixels}, std::pair{32, brelk::ICON32.Pixels}}) {
    SCOPED_TRACE(grid);
    EXPECT_EQ(art[0], 0);
    EXPECT_EQ(art[grid - 1], 0);
    EXPECT_EQ(art[(grid - 1) * grid], 0);
    int yellow = 0;
    for (int i = 0; i < grid * grid; ++i) yellow += art[i] == 14;
    EXPECT_GT(yellow, grid / 2);
  }
}

TEST(Icons, SvgDrawsTheLargeGrid) {
  std::ifstream in(kIcons / "scalable" / "apps" / "brelk-attack.svg");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
  // Count the drawn pixels: the sum of the rectangles' widths is the number
  // of opaque pixels of the grid.
  int drawn = 0;
  const std::regex rect(R"re(<rect x="\d+" y="\d+" width="(\d+)" height="1")re");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
    drawn += std::stoi((*it)[1]);
  }
  int opaque = 0;
  for (int i = 0; i < 32 * 32; ++i) opaque += brelk::ICON32.Pixels[i] != 0;
  EXPECT_EQ(drawn, opaque);
}

}  // namespace
