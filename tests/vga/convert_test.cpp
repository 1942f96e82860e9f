// Converting linear bitmaps to planar and video-memory form.
#include <gtest/gtest.h>

#include <string>

#include "tests/vga/bitmap_support.h"
#include "tests/vga/vga_test_support.h"
#include "vga/BITBLT.h"
#include "vga/SETMODEX.h"

namespace brelk_test {
namespace {

using namespace brelk;

class ConvertTest : public PcTest {
 protected:
  // Mode X makes the planes individually addressable, which the conversions into video memory
  // depend on when their results are read back plane by plane.
  void SetUp() override { SetModeX(); }
};

// The size is in pixels. The origin may be negative and is expected to pass through the conversion
// unchanged.
struct Size {
  int width, height, origin_x, origin_y;
};

class LinearToPlanarTest : public ConvertTest, public ::testing::WithParamInterface<Size> {};

TEST_P(LinearToPlanarTest, SortsThePixelsByPlaneAndPadsWithZero) {
  const Size s = GetParam();
  TestBitmap linear(s.width, s.height, pattern_pixel, s.origin_x, s.origin_y);
  PLANAR_BITMAP* planar = LinearToPlanar(linear.get());
  ASSERT_NE(planar, nullptr);
  // The converted Width counts bytes per row in one plane, not pixels: 7 pixels pad to 8 and give
  // a Width of 2.
  const int padded = (s.width + 3) / 4 * 4;
  EXPECT_EQ(planar->Width, padded / 4);
  EXPECT_EQ(planar->Height, s.height);
  EXPECT_EQ(planar->OriginX, s.origin_x);
  EXPECT_EQ(planar->OriginY, s.origin_y);
  // Plane p, row r, byte g holds column 4g + p; 0 beyond the width.
  const unsigned char* data = planar->Data();
  for (int p = 0; p < 4; ++p) {
    for (int r = 0; r < s.height; ++r) {
      for (int g = 0; g < padded / 4; ++g) {
        const int c = 4 * g + p;
        const unsigned char expected = c < s.width ? linear.at(c, r) : 0;
        // The planes follow one another, each holding all its rows. For the 7x14 bitmap, plane 1,
        // row 2, byte 1 sits at (1 * 14 + 2) * 2 + 1 = 33 and holds column 5.
        ASSERT_EQ(data[(p * s.height + r) * (padded / 4) + g], expected) << "plane " << p << " row " << r << " byte " << g;
      }
    }
  }
  farfree(planar);
}

// The narrow sizes test the padding: with width 1, planes 1 to 3 consist of zeros alone, and with
// width 5, plane 0 has two real pixels per row while the others have one and a zero.
INSTANTIATE_TEST_SUITE_P(Sizes, LinearToPlanarTest,
                         ::testing::Values(Size{16, 16, 0, 0},   // a tile: no padding
                                           Size{7, 14, 0, 0},    // a bomb: one padded column
                                           Size{7, 5, 3, -2},    // a plate, with a hot spot
                                           Size{1, 3, 0, 0}, Size{5, 1, 0, 0}, Size{30, 3, 1, 1}),
                         [](const auto& info) {
                           const Size& s = info.param;
                           auto number = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
                           std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
                           if (s.origin_x != 0 || s.origin_y != 0) {
                             name += "_origin_" + number(s.origin_x) + "_" + number(s.origin_y);
                           }
                           return name;
                         });

TEST_F(ConvertTest, TwoConversionsAreIndependent) {
  TestBitmap linear(7, 14, pattern_pixel);
  PLANAR_BITMAP* a = LinearToPlanar(linear.get());
  PLANAR_BITMAP* b = LinearToPlanar(linear.get());
  ASSERT_NE(a, b);
  // Changing the first result and then freeing it shows that the second has storage of its own; a
  // shared buffer would turn up as 0xEE or as released memory.
  a->Data()[0] = 0xEE;
  farfree(a);
  EXPECT_EQ(b->Data()[0], linear.at(0, 0));
  // Index 4 * 2 * 14 - 1 = 111 is the last byte of plane 3, which is column 7 of row 13.
  EXPECT_EQ(b->Data()[4 * 2 * 14 - 1], 0) << "the padded pixel of the last row";
  farfree(b);
}

TEST_F(ConvertTest, LinearToVideoMemoryStoresGroupsAndMasks) {
  TestBitmap linear(7, 3, pattern_pixel, 2, 1);
  const std::uint16_t storage = 0xC000;
  std::uint16_t length = 0;
  m.start_port_trace();
  VIDEO_MEM_BITMAP* video = LinearToVideoMemory(linear.get(), storage, &length);
  const auto trace = m.take_port_trace();
  ASSERT_NE(video, nullptr);

  EXPECT_EQ(video->Width, 2);
  EXPECT_EQ(video->Height, 3);
  EXPECT_EQ(video->OriginX, 2);
  EXPECT_EQ(video->OriginY, 1);
  EXPECT_EQ(video->VideoDataOffset, storage);
  // The length counts video addresses, not pixels: 2 groups in each of 3 rows make 6, although
  // these hold 24 bytes across the four planes.
  EXPECT_EQ(length, 6);
  for (int r = 0; r < 3; ++r) {
    for (int g = 0; g < 2; ++g) {
      const auto address = static_cast<std::uint16_t>(storage + r * 2 + g);
      unsigned mask = 0;
      for (int p = 0; p < 4; ++p) {
        const int c = 4 * g + p;
        const unsigned char pixel = c < 7 ? linear.at(c, r) : 0;
        EXPECT_EQ(m.vga().plane_byte(p, address), pixel) << "row " << r << " group " << g << " plane " << p;
        // Bit p of a group's mask is set when its pixel in plane p is nonzero, so the mask later
        // tells a transparent blit which planes to write.
        if (pixel != 0) mask |= 1u << p;
      }
      EXPECT_EQ(video->MapMaskData()[r * 2 + g], mask) << "row " << r << " group " << g;
    }
  }
  // The padded pixel (plane 3 of the second group) is 0 and its mask bit clear.
  EXPECT_EQ(video->MapMaskData()[1] & 0x08, 0);

  // Each pixel is written through a map mask selecting its plane only, and
  // the map mask is left selecting plane 3.
  std::vector<std::uint16_t> expected_masks;
  // Four writes per address, 0x0102, 0x0202, 0x0402 and 0x0802, repeated for 6 addresses, give 24
  // in a fixed order. Code that runs after a conversion cannot assume that all planes are still
  // enabled.
  for (int i = 0; i < 6; ++i) {
    for (int p = 0; p < 4; ++p) expected_masks.push_back(static_cast<std::uint16_t>((1 << p) << 8 | 0x02));
  }
  EXPECT_EQ(writes_to(trace, 0x3C4), expected_masks);
  EXPECT_EQ(m.vga().sequencer(2), 0x08);
  farfree(video);
}

TEST_F(ConvertTest, LinearToVideoMemoryOfATileUsesSixtyFourAddresses) {
  // Pixel values run from 1 to 31 and none is zero, so each of the 64 group masks must be 0x0F.
  TestBitmap tile(16, 16, [](int c, int r) { return static_cast<unsigned char>(1 + c + r); });
  std::uint16_t length = 0;
  VIDEO_MEM_BITMAP* video = LinearToVideoMemory(tile.get(), 0x8000, &length);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->Width, 4);
  EXPECT_EQ(length, 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(video->MapMaskData()[i], 0x0F);
  // Nothing is written behind the 64 addresses; a NULL Length is allowed.
  EXPECT_EQ(m.vga().plane_byte(0, 0x8040), 0);
  // 0x8040 is 0x8000 + 64, the first address after the first tile. Storing the second tile there
  // shows that bitmaps can be packed without gaps; the byte read as 0 just before now holds the
  // tile's first pixel, 1.
  VIDEO_MEM_BITMAP* again = LinearToVideoMemory(tile.get(), 0x8040, NULL);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(m.vga().plane_byte(0, 0x8040), 1);
  farfree(video);
  farfree(again);
}

}  // namespace
}  // namespace brelk_test
