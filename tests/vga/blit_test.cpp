// The blitters: where each pixel lands, which planes the map mask selects,
// transparency, clipping, and the VGA state they leave.
#include <gtest/gtest.h>

#include "tests/vga/bitmap_support.h"
#include "tests/vga/vga_test_support.h"
#include "vga/BITBLT.h"
#include "vga/SETMODEX.h"
#include "vga/VGA.h"

namespace brelk_test {
namespace {

using namespace brelk;

// Nonzero on purpose: an opaque blit writes zeros for blank pixels, and these must be
// distinguishable from memory that was never touched. Comparing whole images against this fill
// also exposes stray writes outside the bitmap.
constexpr std::uint8_t kBackground = 0xFE;  // no test pixel has this value

class PlanarBlitTest : public PcTest {
 protected:
  // The mode is set before the fill, so a test's starting contents do not depend on what the mode
  // switch leaves in video memory.
  void SetUp() override {
    SetModeX();
    fill_planes(m.vga(), kBackground);
  }

  // The map-mask writes of a trace, as the masks.
  static std::vector<unsigned> map_masks(const std::vector<pc::PortAccess>& trace) {
    // A word written to 0x3C4 carries the register index in its low byte and the data in its high
    // byte, so 0x0302 selects index 2 and yields the mask 0x03. Masks written as separate index
    // and data bytes are not collected here.
    std::vector<unsigned> masks;
    for (const auto& a : trace) {
      if (a.write && a.word && a.port == 0x3C4 && (a.value & 0xFF) == 0x02) masks.push_back(a.value >> 8);
    }
    return masks;
  }

  // What a planar blit of `linear` at screen (Left, Top) must leave: every
  // bitmap column (padding included) at screen x = Left + c, in plane x mod 4
  // at PageOffset + y * 80 + floor(x / 4), unless transparent or clipped.
  PlaneImage expected_planar(TestBitmap& linear, int left, int top, std::uint16_t page, bool transparent,
                             const RECT* clip = nullptr) {
    // The image starts from the current plane contents, so this helper has to run before the blit
    // under test. Otherwise the expected result would already contain the blitter's own output.
    PlaneImage image(m.vga());
    // Rounds the width up to whole groups of four, because a planar row holds the same number of
    // bytes in each plane: 7 becomes 8, and 8 stays 8.
    const int padded = (linear.width() + 3) / 4 * 4;
    for (int r = 0; r < linear.height(); ++r) {
      for (int c = 0; c < padded; ++c) {
        // Padding columns count as zero pixels. A transparent blit therefore leaves the screen
        // alone there, while an opaque one overwrites it with 0.
        const unsigned char v = c < linear.width() ? linear.at(c, r) : 0;
        const int x = left + c, y = top + r;
        if (transparent && v == 0) continue;
        // Left and Top are inclusive, Right and Bottom exclusive. With Left 99 and Right 102,
        // columns 99, 100 and 101 survive.
        if (clip && (x < clip->Left || x >= clip->Right || y < clip->Top || y >= clip->Bottom)) continue;
        image.set_pixel(page, x, y, v);
      }
    }
    return image;
  }
};

// The four columns land at x = 5, 6, 7 and 8. The first is in plane 5 mod 4 = 1 at byte 1 of the
// row; the last crosses into the next group, so it goes to plane 0 at byte 2.
TEST_F(PlanarBlitTest, LeftFiveStartsInPlaneOne) {
  // One row, one byte per bitmap plane: columns 0..3 hold 1..4.
  TestBitmap linear(4, 1, [](int c, int) { return static_cast<unsigned char>(c + 1); }, 2, 1);
  PLANAR_BITMAP* planar = LinearToPlanar(linear.get());
  const std::uint16_t page = 4800;
  const std::uint16_t b = page + 3 * 80;  // Top = 4 - 1
  m.start_port_trace();
  BltPlanar(planar, 7, 4, page);  // Left = 7 - 2 = 5
  const auto trace = m.take_port_trace();
  // The masks follow the bitmap's planes, not the screen's: bitmap plane 0 goes out first through
  // mask 0x02, and the sequence wraps from 0x08 to 0x01 when the address advances.
  EXPECT_EQ(map_masks(trace), (std::vector<unsigned>{0x02, 0x04, 0x08, 0x01}));
  EXPECT_EQ(m.vga().plane_byte(1, b + 1), 1);
  EXPECT_EQ(m.vga().plane_byte(2, b + 1), 2);
  EXPECT_EQ(m.vga().plane_byte(3, b + 1), 3);
  EXPECT_EQ(m.vga().plane_byte(0, b + 2), 4);
  EXPECT_EQ(m.vga().sequencer(2), 0x01) << "the mask of the last plane written";
  farfree(planar);
}

// Negative positions need floor division. For x = -1 the plane is 3 and the byte offset -1, giving
// address 159 for row 2; division truncated toward zero would put that pixel at address 160, one
// group too far right. Columns 1 to 3 then fall at x = 0 to 2, in planes 0 to 2 of address 160.
TEST_F(PlanarBlitTest, LeftMinusOneStartsInPlaneThreeOneAddressBack) {
  TestBitmap linear(4, 1, [](int c, int) { return static_cast<unsigned char>(c + 1); });
  PLANAR_BITMAP* planar = LinearToPlanar(linear.get());
  const std::uint16_t b = 2 * 80;
  m.start_port_trace();
  BltPlanar(planar, -1, 2, 0);
  EXPECT_EQ(map_masks(m.take_port_trace()), (std::vector<unsigned>{0x08, 0x01, 0x02, 0x04}));
  EXPECT_EQ(m.vga().plane_byte(3, b - 1), 1);
  EXPECT_EQ(m.vga().plane_byte(0, b), 2);
  EXPECT_EQ(m.vga().plane_byte(1, b), 3);
  EXPECT_EQ(m.vga().plane_byte(2, b), 4);
  farfree(planar);
}

// The position is the one handed to the blitter, before the bitmap's origin is subtracted; page is
// the offset in each plane where the target page begins.
struct Placement {
  int x, y, origin_x, origin_y;
  std::uint16_t page;
};

class PlanarPlacementTest : public PlanarBlitTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(PlanarPlacementTest, EveryPixelLandsWhereItBelongs) {
  const Placement pl = GetParam();
  for (bool transparent : {true, false}) {
    // Both passes draw at the same place, so the background is restored first. Pixels left by the
    // transparent pass could otherwise hide ones the opaque pass failed to write.
    fill_planes(m.vga(), kBackground);
    // A width of 7 leaves one padding column, which separates the two blitters: the opaque one has
    // to write zeros into the eighth column, the transparent one has to skip it.
    TestBitmap linear(7, 14, pattern_pixel, pl.origin_x, pl.origin_y);
    PLANAR_BITMAP* planar = LinearToPlanar(linear.get());
    // Built after the refill and before the blit, because the helper copies the current planes as
    // its starting point.
    PlaneImage expected =
        expected_planar(linear, pl.x - pl.origin_x, pl.y - pl.origin_y, pl.page, transparent);
    if (transparent) {
      BltPlanar(planar, static_cast<std::int16_t>(pl.x), static_cast<std::int16_t>(pl.y), pl.page);
    } else {
      BltPlanarNoTransparent(planar, static_cast<std::int16_t>(pl.x), static_cast<std::int16_t>(pl.y), pl.page);
    }
    PlaneImage actual(m.vga());
    EXPECT_TRUE(actual == expected) << (transparent ? "BltPlanar: " : "BltPlanarNoTransparent: ")
                                    << actual.first_difference(expected);
    farfree(planar);
  }
}

// Two traced cases: {102, 60} with origin (3, 7) gives Left 99 and Top 53, so drawing starts in
// plane 3 at 25600 + 53 * 80 + 24 = 29864. {3, 239} on page 60000 starts at 60000 + 239 * 80 =
// 79120, which wraps in 16 bits to 13584.
INSTANTIATE_TEST_SUITE_P(Positions, PlanarPlacementTest,
                         ::testing::Values(Placement{0, 0, 0, 0, 0}, Placement{5, 3, 0, 0, 4800},
                                           Placement{-1, 10, 0, 0, 4800}, Placement{-6, 0, 0, 0, 0},  // wraps below 0
                                           Placement{318, 100, 0, 0, 19200},  // runs into the next line
                                           Placement{102, 60, 3, 7, 25600}, Placement{3, 239, 0, 0, 60000}),
                         [](const auto& info) {
                           const Placement& pl = info.param;
                           // GoogleTest parameter names may hold letters, digits and underscores,
                           // so a minus sign has to be spelled out.
                           auto number = [](int v) { return v < 0 ? "minus" + std::to_string(-v) : std::to_string(v); };
                           std::string name = "at_" + number(pl.x) + "_" + number(pl.y);
                           if (pl.origin_x != 0 || pl.origin_y != 0) {
                             name += "_origin_" + number(pl.origin_x) + "_" + number(pl.origin_y);
                           }
                           return name + "_page_" + std::to_string(pl.page);
                         });

// One table serves both the planar and the linear clip tests. When rejected is true the planar
// test also demands an empty port trace; false makes no claim about port activity, even where
// nothing becomes visible.
struct ClipCase {
  const char* name;
  int x, y;
  RECT clip;  // Top, Left, Bottom, Right
  bool rejected;
};

// The bitmap covers 14 rows and, with padding, 8 columns, so at (100, 50) it spans x 100 to 107
// and y 50 to 63. The cuts include whole groups of four as well as partial ones, since a planar
// clip has to treat planes differently when the edge falls inside a group. Rejection is expected
// at Right = 100 and Bottom = 50, but on the far sides it starts one past the edge: Left = 109,
// not 108.
const ClipCase kClipCases[] = {
    {"covers the bitmap", 100, 50, {0, 0, 240, 320}, false},
    {"exactly the bitmap", 100, 50, {50, 100, 64, 108}, false},
    {"left by 1", 100, 50, {0, 101, 240, 320}, false},
    {"left by 2", 100, 50, {0, 102, 240, 320}, false},
    {"left by 3", 101, 50, {0, 104, 240, 320}, false},
    {"left by 4", 100, 50, {0, 104, 240, 320}, false},
    {"left by 5", 99, 50, {0, 104, 240, 320}, false},
    {"left by 7", 100, 50, {0, 107, 240, 320}, false},
    {"right by 1", 100, 50, {0, 0, 240, 107}, false},
    {"right by 3", 102, 50, {0, 0, 240, 107}, false},
    {"right by 6", 101, 50, {0, 0, 240, 103}, false},
    {"both sides", 97, 50, {0, 99, 240, 102}, false},
    {"top and bottom", 100, 50, {53, 0, 60, 320}, false},
    {"a window inside", 33, 17, {20, 35, 25, 38}, false},
    {"left of x = 0", -3, 0, {0, 0, 240, 320}, false},
    {"left of x = 0, clipped at 2", -5, 5, {0, 2, 240, 320}, false},
    {"touching the right edge", 100, 50, {0, 108, 240, 320}, false},
    {"touching the bottom edge", 100, 50, {64, 0, 240, 320}, false},
    {"entirely left of the bitmap", 100, 50, {0, 0, 240, 100}, true},
    {"entirely above the bitmap", 100, 50, {0, 0, 50, 320}, true},
    {"entirely right of the bitmap", 100, 50, {0, 109, 240, 320}, true},
    {"entirely below the bitmap", 100, 50, {65, 0, 240, 320}, true},
};

class PlanarClipTest : public PlanarBlitTest, public ::testing::WithParamInterface<ClipCase> {};

// The planar bitmap is 7 wide, so its eighth column is transparent padding. In "left by 7" that
// column alone lies inside the rectangle, and the expected image is therefore plain background.
TEST_P(PlanarClipTest, DrawsTheBitmapInsideTheRectangleOnly) {
  const ClipCase cc = GetParam();
  TestBitmap linear(7, 14, pattern_pixel);
  PLANAR_BITMAP* planar = LinearToPlanar(linear.get());
  RECT clip = cc.clip;
  PlaneImage expected = expected_planar(linear, cc.x, cc.y, 4800, true, &clip);
  m.start_port_trace();
  BltPlanarClipRect(planar, static_cast<std::int16_t>(cc.x), static_cast<std::int16_t>(cc.y), 4800, &clip);
  const auto trace = m.take_port_trace();
  PlaneImage actual(m.vga());
  EXPECT_TRUE(actual == expected) << actual.first_difference(expected);
  // The register check applies to the rejected cases alone. For the others the pixels are
  // compared, but not the sequence of port writes.
  if (cc.rejected) {
    EXPECT_TRUE(trace.empty()) << "a rejected blit touches no register";
  }
  farfree(planar);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, PlanarClipTest, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) {
                           // Characters not allowed in a test name become underscores, so "left by
                           // 1" turns into left_by_1. Table names must remain distinct after this
                           // replacement, because GoogleTest refuses duplicates.
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             // The cast matters because std::isalnum is undefined for negative
                             // values other than EOF, which a signed char can hold.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(PlanarBlitTest, ACoveringClipRectDrawsLikeBltPlanar) {
  // Width 13 pads to 16, and origin (1, 2) moves the top left corner to (40, 75), so origin
  // handling is compared along with the drawing.
  TestBitmap linear(13, 9, pattern_pixel, 1, 2);
  PLANAR_BITMAP* planar = LinearToPlanar(linear.get());
  BltPlanar(planar, 41, 77, 4800);
  PlaneImage plain(m.vga());
  // Without this refill the first blit's pixels would still be on screen, and a clipped blit that
  // drew nothing would pass.
  fill_planes(m.vga(), kBackground);
  RECT all{0, 0, 240, 320};
  BltPlanarClipRect(planar, 41, 77, 4800, &all);
  PlaneImage clipped(m.vga());
  EXPECT_TRUE(plain == clipped) << plain.first_difference(clipped);
  farfree(planar);
}

// ---- Linear blitters on a linear screen ----

class LinearBlitTest : public PcTest {
 protected:
  // The buffer is a full 64K, so a 16-bit offset cannot index outside it, and a blit that wraps
  // shows up as a difference at the far end.
  void SetUp() override {
    SetMode13h();
    screen.assign(65536, kBackground);
  }
  // Unlike the planar helper, this one adds no padding columns: a linear opaque blit must leave
  // the byte after the bitmap's last column alone. It copies the current screen, so it too must be
  // called before the blit.
  std::vector<unsigned char> expected_linear(TestBitmap& linear, int left, int top, bool transparent,
                                             const RECT* clip = nullptr) {
    std::vector<unsigned char> image = screen;
    for (int r = 0; r < linear.height(); ++r) {
      for (int c = 0; c < linear.width(); ++c) {
        const int x = left + c, y = top + r;
        if (transparent && linear.at(c, r) == 0) continue;
        if (clip && (x < clip->Left || x >= clip->Right || y < clip->Top || y >= clip->Bottom)) continue;
        // The offset is reduced to 16 bits, so x = -2 on row 0 maps to 65534 instead of a negative
        // index.
        image[static_cast<std::uint16_t>(y * 320 + x)] = linear.at(c, r);
      }
    }
    return image;
  }
  std::vector<unsigned char> screen;
};

TEST_F(LinearBlitTest, BltLinearSkipsZeroAndTheOpaqueFormCopiesIt) {
  // At x = 315 the nine columns run over the end of row 5: columns 0 to 4 fill offsets 1915 to
  // 1919 and columns 5 to 8 continue at 1920, the start of row 6. At x = -2 the first two pixels
  // of row 0 wrap to 65534 and 65535.
  const struct {
    int x, y, origin_x, origin_y;
  } cases[] = {{0, 0, 0, 0}, {10, 20, 0, 0}, {315, 5, 0, 0}, {20, 30, 4, 6}, {-2, 0, 0, 0}};
  for (const auto& c : cases) {
    for (bool transparent : {true, false}) {
      screen.assign(65536, kBackground);
      TestBitmap linear(9, 7, pattern_pixel, c.origin_x, c.origin_y);  // odd width: the odd byte of each row
      const auto expected = expected_linear(linear, c.x - c.origin_x, c.y - c.origin_y, transparent);
      if (transparent) {
        BltLinear(linear.get(), static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), screen.data());
      } else {
        BltLinearNoTransparent(linear.get(), static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y),
                               screen.data());
      }
      EXPECT_EQ(screen, expected) << "at " << c.x << "," << c.y << (transparent ? " transparent" : " opaque");
    }
  }
}

TEST_F(LinearBlitTest, BltLinearDrawsOnTheMode13hScreen) {
  TestBitmap linear(5, 3, pattern_pixel);
  m.start_port_trace();
  BltLinear(linear.get(), 101, 7, MK_FP(0xA000, 0));
  EXPECT_TRUE(m.take_port_trace().empty()) << "no map mask is touched";
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 5; ++c) {
      // Mode 13h spreads consecutive addresses over the four planes, with the low two bits
      // choosing the plane. The first pixel is at 7 * 320 + 101 = 2341, which is read back from
      // plane 1, byte 585.
      const unsigned address = static_cast<unsigned>((7 + r) * 320 + 101 + c);
      const unsigned char v = linear.at(c, r);
      // Zero pixels are skipped because the transparent blit does not write them, and this test
      // sets no background to compare them with.
      if (v != 0) {
        EXPECT_EQ(m.vga().plane_byte(static_cast<int>(address & 3), static_cast<std::uint16_t>(address >> 2)), v);
      }
    }
  }
}

class LinearClipTest : public LinearBlitTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(LinearClipTest, DrawsTheBitmapInsideTheRectangleOnly) {
  const ClipCase cc = GetParam();
  // Width 8 equals the padded width of the planar bitmap, so the table's edges mean the same here.
  // Column 7 is a real pixel in this test, however, not padding. The rejected flag is not read:
  // the expected image of such a case is simply the untouched screen.
  TestBitmap linear(8, 14, pattern_pixel);  // the same extent as the planar cases
  RECT clip = cc.clip;
  const auto expected = expected_linear(linear, cc.x, cc.y, true, &clip);
  BltLinearClipRect(linear.get(), static_cast<std::int16_t>(cc.x), static_cast<std::int16_t>(cc.y), screen.data(),
                    &clip);
  EXPECT_EQ(screen, expected);
}

INSTANTIATE_TEST_SUITE_P(Rectangles, LinearClipTest, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST_F(LinearBlitTest, AClipRectFarLeftOfTheBitmapReadsNothingOutsideIt) {
  // A bitmap lying wholly left of x = 0 with a clip rectangle from x = 0:
  // nothing may be drawn (and nothing read past the bitmap's rows).
  TestBitmap linear(7, 4, pattern_pixel);
  // The bitmap spans x = -20 to -14. Clipping at 0 would remove 20 columns from a row of 7,
  // leaving -13, which has to be treated as nothing to draw and not as a large unsigned count.
  RECT clip{0, 0, 200, 320};
  BltLinearClipRect(linear.get(), -20, 10, screen.data(), &clip);
  EXPECT_EQ(screen, std::vector<unsigned char>(65536, kBackground));
}

// ---- Video-memory blitters ----

class VideoMemBlitTest : public PlanarBlitTest {
 protected:
  // Far above the target rows used here, which end below offset 6000, so drawing does not
  // overwrite the stored bitmap it reads from.
  static constexpr std::uint16_t kStorage = 0xC000;
  // Models a copy in whole groups: column c stays in plane c mod 4 whatever the x position. VGA
  // latches move four planes at once and cannot shift a pixel into another plane. The stored
  // bitmap is part of the snapshot too, so call this after LinearToVideoMemory and before the
  // blit.
  PlaneImage expected_video(TestBitmap& linear, int left, int top, std::uint16_t page, bool transparent) {
    PlaneImage image(m.vga());
    const int group_left = left / 4 * 4;  // truncated toward zero
    const int padded = (linear.width() + 3) / 4 * 4;
    for (int r = 0; r < linear.height(); ++r) {
      for (int c = 0; c < padded; ++c) {
        const unsigned char v = c < linear.width() ? linear.at(c, r) : 0;
        if (transparent && v == 0) continue;
        image.at(c & 3, static_cast<std::uint16_t>(page + (top + r) * 80 + group_left / 4 + c / 4)) = v;
      }
    }
    return image;
  }
};

TEST_F(VideoMemBlitTest, SnapsToFourPixelGroups) {
  const struct {
    // The expected left edge in pixels after snapping. Truncation sends -3 to 0, where rounding
    // down would give -4; 6 goes back to 4.
    int x, left_expected_group;
  } cases[] = {{6, 4}, {-3, 0}, {0, 0}, {3, 0}, {4, 4}, {300, 300}};
  for (const auto& c : cases) {
    for (bool transparent : {true, false}) {
      fill_planes(m.vga(), kBackground);
      TestBitmap linear(7, 5, pattern_pixel);
      VIDEO_MEM_BITMAP* video = LinearToVideoMemory(linear.get(), kStorage, NULL);
      // Taken between conversion and blit: earlier it would lack the data at kStorage, later it
      // would include the result being tested.
      const PlaneImage expected = expected_video(linear, c.left_expected_group, 9, 4800, transparent);
      if (transparent) {
        BltVideoMem(video, static_cast<std::int16_t>(c.x), 9, 4800);
      } else {
        BltVideoMemNoTransparent(video, static_cast<std::int16_t>(c.x), 9, 4800);
      }
      PlaneImage actual(m.vga());
      EXPECT_TRUE(actual == expected) << "x " << c.x << (transparent ? " BltVideoMem: " : " NoTransparent: ")
                                      << actual.first_difference(expected);
      farfree(video);
    }
  }
}

TEST_F(VideoMemBlitTest, ReprogramsTheMapMaskOnlyWhenItChanges) {
  // Masks by group: 0F 0F | 03 03 | 03 0F  (zeros in planes 2 and 3 of groups 2-4)
  TestBitmap linear(8, 3, [](int c, int r) {
    // Groups are numbered across rows, two per row, so group 3 is the right half of row 1. The
    // uncleared pixels run from 1 to 24 and are never zero, which makes the masks depend on the
    // cleared ones alone.
    const int group = r * 2 + c / 4;
    const bool cleared = (group == 2 || group == 3 || group == 4) && (c % 4) >= 2;
    return static_cast<unsigned char>(cleared ? 0 : 1 + c + 8 * r);
  });
  VIDEO_MEM_BITMAP* video = LinearToVideoMemory(linear.get(), kStorage, NULL);
  ASSERT_EQ(std::vector<unsigned char>(video->MapMaskData(), video->MapMaskData() + 6),
            (std::vector<unsigned char>{0x0F, 0x0F, 0x03, 0x03, 0x03, 0x0F}));
  outp(0x3CE, 5);
  outp(0x3CF, 0x42);  // write mode 2 and another bit, to see both kept apart
  m.start_port_trace();
  BltVideoMem(video, 8, 1, 0);
  const auto trace = untimed(m.take_port_trace());
  // Six groups need just three mask writes. The mask 0x03 set in row 1 is still valid for the
  // first group of row 2, so the comparison with the previous mask has to carry over from row to
  // row. The mode value goes from 0x42 to 0x41 and then 0x40: the low two bits change and bit 6
  // survives.
  const std::vector<pc::PortAccess> expected = {
      write_byte(0x3CE, 0x05),   read_byte(0x3CF, 0x42),    write_byte(0x3CF, 0x41),  // write mode 1
      write_word(0x3C4, 0x0F02), write_word(0x3C4, 0x0302), write_word(0x3C4, 0x0F02),
      write_byte(0x3CF, 0x40),  // write mode 0, the other bits as read
  };
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(m.vga().graphics(5), 0x40);
  farfree(video);
}

TEST_F(VideoMemBlitTest, TheOpaqueFormSetsAllPlanesOnce) {
  TestBitmap linear(8, 3, pattern_pixel);
  VIDEO_MEM_BITMAP* video = LinearToVideoMemory(linear.get(), kStorage, NULL);
  m.start_port_trace();
  BltVideoMemNoTransparent(video, 0, 0, 0);
  const auto trace = m.take_port_trace();
  // With no transparency, one mask of 0x0F serves the whole bitmap, whatever the stored per-group
  // masks contain.
  EXPECT_EQ(writes_to(trace, 0x3C4), (std::vector<std::uint16_t>{0x0F02}));
  // Write mode 0 must be restored, because in write mode 1 later CPU writes would store the
  // latches instead of the data given.
  EXPECT_EQ(m.vga().graphics(5) & 0x03, 0);
  farfree(video);
}

}  // namespace
}  // namespace brelk_test
