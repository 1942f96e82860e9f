// The picture a monitor shows: mode 13h, the unchained 320x240 mode with its
// start address and split screen, and the text screen.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/rom_data.h"
#include "tests/pc/vga_test_support.h"

namespace {

using pc::Nanos;

TEST(VgaScanOutTest, ModeThirteenShowsTheLinearBytesThroughTheDac) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga_test::select_mode13h(m);
  vga.clear_memory();
  std::uint8_t* screen = vga.linear_view();
  for (int i = 0; i < 64000; ++i) screen[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
  vga.set_dac_entry(200, 42, 21, 63);
  pc::Picture pic;
  vga.scan_out(m.now(), pic);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 200);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(pic.pixels[static_cast<std::size_t>(i)], screen[i]) << i;
  EXPECT_EQ(pic.palette[200], 0xAA55FFu);
  screen[319 * 1 + 320 * 199] = 200;
  vga.scan_out(m.now(), pic);
  EXPECT_EQ(pic.rgb(319, 199), 0xAA55FFu);
}

TEST(VgaScanOutTest, TellsWhetherThePictureItFillsWasAlreadyThatPicture) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga_test::select_mode13h(m);
  pc::Picture pic;
  EXPECT_TRUE(vga.scan_out(m.now(), pic));
  const std::uint64_t first = pic.pixel_version;
  EXPECT_NE(first, 0u);
  EXPECT_FALSE(vga.scan_out(m.now(), pic)) << "nothing changed";
  EXPECT_EQ(pic.pixel_version, first);
  vga.linear_view()[320 * 150 + 7] = 9;
  EXPECT_TRUE(vga.scan_out(m.now(), pic)) << "a pixel";
  EXPECT_EQ(pic.pixels[320 * 150 + 7], 9);
  const std::uint64_t second = pic.pixel_version;
  EXPECT_NE(second, first) << "new pixels, a new version";
  EXPECT_FALSE(vga.scan_out(m.now(), pic));
  vga.set_dac_entry(200, 1, 2, 3);
  EXPECT_TRUE(vga.scan_out(m.now(), pic)) << "a colour";
  EXPECT_EQ(pic.pixel_version, second) << "a colour alone keeps the pixels' version";
  EXPECT_FALSE(vga.scan_out(m.now(), pic));
  pc::Picture other;
  vga.scan_out(m.now(), other);
  EXPECT_NE(other.pixel_version, second) << "versions are not shared between pictures that were scanned apart";
}

struct VgaModeXScanOutTest : ::testing::Test {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  pc::Picture pic;
  void SetUp() override {
    vga_test::select_mode_x(m);
    // Every address holds its line number (mod 256) in plane 0, the column
    // group in plane 1, and fixed values in planes 2 and 3.
    for (unsigned a = 0; a < 65536; ++a) {
      vga.set_plane_byte(0, static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a / 80));
      vga.set_plane_byte(1, static_cast<std::uint16_t>(a), static_cast<std::uint8_t>(a % 80));
      vga.set_plane_byte(2, static_cast<std::uint16_t>(a), 0xF2);
      vga.set_plane_byte(3, static_cast<std::uint16_t>(a), 0xF3);
    }
  }
  // Picture line y shows memory line `line` at every column group.
  void expect_line(int y, int line) {
    for (int g = 0; g < 80; ++g) {
      ASSERT_EQ(pic.pixels[static_cast<std::size_t>(y * 320 + 4 * g)], static_cast<std::uint8_t>(line)) << y;
      ASSERT_EQ(pic.pixels[static_cast<std::size_t>(y * 320 + 4 * g + 1)], g) << y;
      ASSERT_EQ(pic.pixels[static_cast<std::size_t>(y * 320 + 4 * g + 2)], 0xF2);
      ASSERT_EQ(pic.pixels[static_cast<std::size_t>(y * 320 + 4 * g + 3)], 0xF3);
    }
  }
};

TEST_F(VgaModeXScanOutTest, ThreeHundredTwentyByTwoHundredFortyFromTheLatchedStart) {
  vga.scan_out(m.now(), pic);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 240);
  for (int y = 0; y < 240; ++y) expect_line(y, y);

  vga_test::set_start(m, 100 * 80);
  vga.scan_out(m.now(), pic);
  expect_line(0, 0);  // not yet: taken at the retrace
  const Nanos retrace = vga.next_retrace_start(m.now());
  vga.scan_out(retrace, pic);
  for (int y = 0; y < 240; ++y) expect_line(y, 100 + y);
}

// A scan-out of the unchained mode does not look at pixels nothing can
// have changed; every way of changing them must still show.
TEST_F(VgaModeXScanOutTest, EveryWriteAfterAScanShowsInTheNext) {
  vga.scan_out(m.now(), pic);
  const std::uint64_t version = pic.pixel_version;
  vga.set_dac_entry(7, 1, 2, 3);
  EXPECT_TRUE(vga.scan_out(m.now(), pic)) << "a colour";
  EXPECT_EQ(pic.pixel_version, version);
  EXPECT_FALSE(vga.scan_out(m.now(), pic));

  // Writes through the CPU window, plane 2 enabled: pixel 4g + 2 of the line.
  m.out(0x3C4, 2);
  m.out(0x3C5, 0x04);
  for (int round = 0; round < 3; ++round) {
    // One write, then several (only the first after a scan is counted).
    for (int k = 0; k <= round * 5; ++k) {
      vga.write_memory(static_cast<std::uint16_t>(80 * (10 + round) + k), static_cast<std::uint8_t>(0x40 + round));
    }
    EXPECT_TRUE(vga.scan_out(m.now(), pic)) << round;
    for (int k = 0; k <= round * 5; ++k) {
      ASSERT_EQ(pic.pixels[static_cast<std::size_t>((10 + round) * 320 + 4 * k + 2)], 0x40 + round) << round << " " << k;
    }
    EXPECT_NE(pic.pixel_version, version);
  }
  // A register the pixels depend on (the line offset: 40 words instead of 80).
  vga_test::crtc_write(m, 0x13, 20);
  EXPECT_TRUE(vga.scan_out(m.now(), pic));
  expect_line(2, 1);

  // A second picture scanned before the writes sees them too.
  pc::Picture other;
  vga.scan_out(m.now(), other);
  vga.write_memory(0, 0x77);
  vga.scan_out(m.now(), pic);
  vga.write_memory(1, 0x78);
  vga.scan_out(m.now(), other);
  EXPECT_EQ(other.pixels[2], 0x77);
  EXPECT_EQ(other.pixels[6], 0x78);
}

TEST_F(VgaModeXScanOutTest, LineCompareThreeSixtyShowsAddressZeroFromScreenLineOneEighty) {
  vga_test::set_start(m, 300 * 80);
  // As the playfield set-up programs it: low 8 bits, bit 8 in 07h bit 4,
  // bit 9 in 09h bit 6.
  vga_test::crtc_write(m, 0x18, 0x68);
  m.out(0x3D4, 0x07);
  m.out(0x3D5, static_cast<std::uint8_t>(m.in(0x3D5) | 0x10));
  m.out(0x3D4, 0x09);
  m.out(0x3D5, static_cast<std::uint8_t>(m.in(0x3D5) & ~0x40));
  vga.scan_out(vga.next_retrace_start(m.now()), pic);
  ASSERT_EQ(pic.height, 240);
  for (int y = 0; y < 180; ++y) expect_line(y, 300 + y);
  for (int y = 180; y < 240; ++y) expect_line(y, y - 180);
}

TEST_F(VgaModeXScanOutTest, LineCompareBitNineSetPutsTheSplitBelowTheFrame) {
  // The same low bits, with bit 9 (09h bit 6) set as well: line 872, below
  // the 480 displayed scan lines, so no split at all.
  vga_test::set_start(m, 300 * 80);
  vga_test::crtc_write(m, 0x18, 0x68);
  m.out(0x3D4, 0x07);
  m.out(0x3D5, static_cast<std::uint8_t>(m.in(0x3D5) | 0x10));
  m.out(0x3D4, 0x09);
  m.out(0x3D5, static_cast<std::uint8_t>(m.in(0x3D5) | 0x40));
  EXPECT_EQ(vga.line_compare(), 0x368);
  vga.scan_out(vga.next_retrace_start(m.now()), pic);
  ASSERT_EQ(pic.height, 240) << "bit 6 of 09h is not a line-doubling bit";
  for (int y = 0; y < 240; ++y) expect_line(y, 300 + y);
}

TEST_F(VgaModeXScanOutTest, ALineThatRunsPastTheLastAddressWrapsToAddressZero) {
  // Line 0 starts 40 addresses before the end: its last 40 column groups
  // come from addresses 0..39, and the next line from address 40.
  vga_test::set_start(m, 65536 - 40);
  vga.scan_out(vga.next_retrace_start(m.now()), pic);
  for (int g = 0; g < 80; ++g) {
    const unsigned a = (65536u - 40u + static_cast<unsigned>(g)) & 0xFFFFu;
    ASSERT_EQ(pic.pixels[static_cast<std::size_t>(4 * g)], static_cast<std::uint8_t>(a / 80)) << g;
    ASSERT_EQ(pic.pixels[static_cast<std::size_t>(4 * g + 1)], a % 80) << g;
  }
  for (int g = 0; g < 80; ++g) ASSERT_EQ(pic.pixels[static_cast<std::size_t>(320 + 4 * g + 1)], (40 + g) % 80) << g;
}

TEST_F(VgaModeXScanOutTest, ThePixelMaskMasksEveryIndex) {
  m.out(0x3C6, 0x0F);
  vga.scan_out(m.now(), pic);
  for (int y = 0; y < 240; ++y) {
    for (int g = 0; g < 80; ++g) {
      const auto at = static_cast<std::size_t>(y * 320 + 4 * g);
      ASSERT_EQ(pic.pixels[at], (y % 256) & 0x0F) << y;
      ASSERT_EQ(pic.pixels[at + 1], g & 0x0F);
      ASSERT_EQ(pic.pixels[at + 2], 0x02);
      ASSERT_EQ(pic.pixels[at + 3], 0x03);
    }
  }
}

TEST(VgaTextScanOutTest, ACharacterRendersItsGlyphInItsColours) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga.load_mode_registers(0x03);
  const auto& palette = pc::default_palette();
  for (int i = 0; i < 16; ++i) {
    vga.set_dac_entry(i, palette[static_cast<std::size_t>(i)][0], palette[static_cast<std::size_t>(i)][1],
                      palette[static_cast<std::size_t>(i)][2]);
  }
  for (int cell = 0; cell < 2000; ++cell) {
    vga.write_text(static_cast<std::uint16_t>(2 * cell), ' ');
    vga.write_text(static_cast<std::uint16_t>(2 * cell + 1), 0x07);
  }
  const int row = 12, col = 37;
  vga.write_text(static_cast<std::uint16_t>(2 * (row * 80 + col)), 'A');
  vga.write_text(static_cast<std::uint16_t>(2 * (row * 80 + col) + 1), 0x9E);  // blink, blue on yellow
  pc::Picture pic;
  vga.scan_out(m.now(), pic);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 400);
  const pc::Glyph& glyph = pc::font8x8()['A'];
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[static_cast<std::size_t>(y / 2)] & (0x80 >> x)) != 0;
      lit += on;
      EXPECT_EQ(pic.pixels[static_cast<std::size_t>((row * 16 + y) * 640 + col * 8 + x)], on ? 14 : 1)
          << x << "," << y;
    }
  }
  EXPECT_GT(lit, 10);
  EXPECT_EQ(pic.rgb(col * 8 + 8, row * 16), pic.palette[0]);  // the blank neighbour's background
  EXPECT_EQ(pic.palette[1], 0x0000AAu);   // 42 -> 170
  EXPECT_EQ(pic.palette[14], 0xFFFF55u);  // 63 -> 255, 21 -> 85
}

}  // namespace

namespace {

TEST(VgaPlanarScanOutTest, SixteenColourPixelsTakeOneBitFromEachPlaneThroughThePalette) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga_test::select_mode_x(m);
  m.in(0x3DA);
  m.out(0x3C0, 0x30);  // mode control: graphics, 16 colours
  m.out(0x3C0, 0x01);
  m.out(0x3C0, 0x25);  // palette register 5 -> DAC 0x2A
  m.out(0x3C0, 0x2A);
  vga.clear_memory();
  vga.set_plane_byte(0, 0, 0x80);  // pixel 0: planes 0 and 2 -> colour 5
  vga.set_plane_byte(2, 0, 0x80);
  vga.set_plane_byte(3, 0, 0x01);  // pixel 7: plane 3 -> colour 8
  pc::Picture pic;
  vga.scan_out(m.now(), pic);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 240);
  EXPECT_EQ(pic.pixels[0], 0x2A);
  EXPECT_EQ(pic.pixels[1], 0x00);
  EXPECT_EQ(pic.pixels[7], 0x08);
}

}  // namespace
