// The icon as RGBA: index 0 transparent, the DAC's 6-bit colours widened
// as a monitor shows them, each pixel repeated by the whole factor.
#include <gtest/gtest.h>

#include "host/icon_image.h"

namespace {

TEST(IconImage, IndicesBecomeRgbaScaledByAWholeFactor) {
  host::IconPalette palette{};
  palette[1] = {63, 0, 21};
  const unsigned char pixels[4] = {0, 1, 1, 0};  // 2 x 2
  const std::vector<std::uint8_t> rgba = host::icon_rgba(pixels, 2, palette, 2);
  ASSERT_EQ(rgba.size(), 4u * 4u * 4u);
  auto at = [&](int x, int y) { return &rgba[static_cast<std::size_t>((y * 4 + x) * 4)]; };
  EXPECT_EQ(at(0, 0)[3], 0) << "index 0 is transparent";
  EXPECT_EQ(at(1, 1)[3], 0);
  for (const auto& [x, y] : {std::pair{2, 0}, std::pair{3, 1}, std::pair{0, 2}, std::pair{1, 3}}) {
    const std::uint8_t* px = at(x, y);
    EXPECT_EQ(px[0], 255) << x << "," << y;
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 85);  // 21 << 2 | 21 >> 4
    EXPECT_EQ(px[3], 255);
  }
  EXPECT_EQ(at(3, 3)[3], 0);
  EXPECT_TRUE(host::icon_rgba(nullptr, 2, palette, 2).empty());
}

}  // namespace
