// Register files as the port bus reaches them: CRTC write protection, the
// DAC's read and write sequencing, the attribute controller's flip-flop.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "tests/pc/vga_test_support.h"

namespace {

TEST(VgaCrtcTest, RetraceEndBitSevenProtectsIndicesZeroToSevenExceptLineCompareBitEight) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga_test::crtc_write(m, 0x11, 0x8E);  // protected
  std::uint8_t before[0x19];
  for (int i = 0; i < 0x19; ++i) before[i] = vga.crtc(i);
  for (int i = 0; i < 0x19; ++i) {
    if (i == 0x11) continue;
    vga_test::crtc_write(m, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(~before[i]));
  }
  for (int i = 0; i < 0x19; ++i) {
    if (i == 0x11) continue;
    std::uint8_t expected = static_cast<std::uint8_t>(~before[i]);
    if (i < 7) expected = before[i];
    if (i == 7) expected = static_cast<std::uint8_t>(before[i] ^ 0x10);
    EXPECT_EQ(vga.crtc(i), expected) << "index " << i;
  }
  // Read back through the port; protection off makes 0-7 writable again.
  m.out(0x3D4, 0x11);
  m.out(0x3D5, static_cast<std::uint8_t>(m.in(0x3D5) & 0x7F));
  vga_test::crtc_write(m, 0x06, 0x0D);
  vga_test::crtc_write(m, 0x07, 0x3E);
  EXPECT_EQ(vga.crtc(0x06), 0x0D);
  EXPECT_EQ(vga.crtc(0x07), 0x3E);
  m.out(0x3D4, 0x07);
  EXPECT_EQ(m.in(0x3D5), 0x3E);
}

struct VgaDacTest : ::testing::Test {
  pc::Machine m;
  pc::MachineScope scope{m};
  void write_rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    m.out(0x3C9, r);
    m.out(0x3C9, g);
    m.out(0x3C9, b);
  }
};

TEST_F(VgaDacTest, WritesAutoIncrementAfterBlueAndTakeSixBits) {
  m.out(0x3C8, 254);
  write_rgb(1, 2, 3);
  write_rgb(0x7F, 0xC5, 63);  // upper bits are not stored
  write_rgb(10, 20, 30);      // index wraps to 0
  EXPECT_EQ(m.vga().dac_entry(254), (std::array<std::uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(m.vga().dac_entry(255), (std::array<std::uint8_t, 3>{0x3F, 0x05, 63}));
  EXPECT_EQ(m.vga().dac_entry(0), (std::array<std::uint8_t, 3>{10, 20, 30}));
  EXPECT_EQ(m.in(0x3C8), 1);
  EXPECT_EQ(m.in(0x3C7) & 3, 0);  // write mode
}

TEST_F(VgaDacTest, ReadsKeepTheirOwnIndexAndStep) {
  m.vga().set_dac_entry(7, 11, 12, 13);
  m.vga().set_dac_entry(8, 21, 22, 23);
  m.out(0x3C7, 7);
  EXPECT_EQ(m.in(0x3C7) & 3, 3);  // read mode
  EXPECT_EQ(m.in(0x3C9), 11);
  // A write sequence in between does not disturb the read sequence.
  m.out(0x3C8, 100);
  write_rgb(1, 1, 1);
  EXPECT_EQ(m.in(0x3C9), 12);
  EXPECT_EQ(m.in(0x3C9), 13);
  EXPECT_EQ(m.in(0x3C9), 21);  // next entry after blue
  EXPECT_EQ(m.in(0x3C9), 22);
  EXPECT_EQ(m.in(0x3C9), 23);
  EXPECT_EQ(m.vga().dac_entry(100), (std::array<std::uint8_t, 3>{1, 1, 1}));
}

TEST_F(VgaDacTest, AnEntryChangesOnlyWhenItsThirdValueArrives) {
  m.vga().set_dac_entry(9, 5, 5, 5);
  m.out(0x3C8, 9);
  m.out(0x3C9, 40);
  m.out(0x3C9, 41);
  EXPECT_EQ(m.vga().dac_entry(9), (std::array<std::uint8_t, 3>{5, 5, 5}));
  m.out(0x3C9, 42);
  EXPECT_EQ(m.vga().dac_entry(9), (std::array<std::uint8_t, 3>{40, 41, 42}));
  // Setting the index again restarts at red.
  m.out(0x3C8, 9);
  m.out(0x3C9, 1);
  m.out(0x3C8, 9);
  write_rgb(2, 3, 4);
  EXPECT_EQ(m.vga().dac_entry(9), (std::array<std::uint8_t, 3>{2, 3, 4}));
}

TEST(VgaAttributeTest, ReadingInputStatusResetsTheFlipFlopToIndex) {
  pc::Machine m;
  pc::MachineScope scope{m};
  m.in(0x3DA);
  m.out(0x3C0, 0x20 | 0x05);  // index 5, palette source kept
  m.out(0x3C0, 0x3A);         // data
  EXPECT_EQ(m.vga().attribute(5), 0x3A);
  m.out(0x3C0, 0x20 | 0x06);  // index
  m.in(0x3DA);                // flip-flop back to index
  m.out(0x3C0, 0x20 | 0x07);  // an index again, not data for 6
  m.out(0x3C0, 0x15);
  EXPECT_EQ(m.vga().attribute(6), 0x06);
  EXPECT_EQ(m.vga().attribute(7), 0x15);
  EXPECT_EQ(m.in(0x3C0), 0x27);
}

TEST(VgaModeTablesTest, TextModeAndModeThirteenRegisters) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga.load_mode_registers(0x13);
  EXPECT_FALSE(vga.text_mode());
  EXPECT_EQ(vga.misc_output(), 0x63);
  EXPECT_EQ(vga.sequencer(4), 0x0E);
  EXPECT_EQ(vga.sequencer(2), 0x0F);
  EXPECT_EQ(vga.graphics(5), 0x40);
  EXPECT_EQ(vga.crtc(0x14), 0x40);
  EXPECT_EQ(vga.attribute(0x10), 0x41);
  vga.load_mode_registers(0x03);
  EXPECT_TRUE(vga.text_mode());
  EXPECT_EQ(vga.crtc(0x09) & 0x1F, 15);
  EXPECT_EQ(vga.graphics(5) & 3, 0);
}

}  // namespace
