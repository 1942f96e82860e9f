// Display modes: the unchained mode's register writes in order, the cleared
// video memory, the geometry globals and the VGA check.
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "tests/vga/vga_test_support.h"
#include "vga/SETMODEX.h"
#include "vga/VGA.h"

namespace brelk_test {
namespace {

using namespace brelk;  // the library's names, in the tests only

class SetModeTest : public PcTest {};

TEST_F(SetModeTest, SetModeXWritesTheRegistersInOrder) {
  m.start_port_trace();
  SetModeX();
  const auto trace = untimed(m.take_port_trace());

  ASSERT_GE(trace.size(), 6u);
  const std::uint16_t protect = trace[5].value;  // CRT controller 11h as the BIOS mode set left it
  const std::vector<pc::PortAccess> expected = {
      write_word(0x3C4, 0x0604),  // memory mode: chain-4 off
      write_word(0x3C4, 0x0100),  // synchronous reset
      write_byte(0x3C2, 0xE3),    // 25 MHz dot clock, 480-line sync
      write_word(0x3C4, 0x0300),  // restart
      write_byte(0x3D4, 0x11),
      read_byte(0x3D5, protect),
      write_byte(0x3D5, static_cast<std::uint16_t>(protect & 0x7F)),
      write_word(0x3D4, 0x0D06), write_word(0x3D4, 0x3E07), write_word(0x3D4, 0x4109),
      write_word(0x3D4, 0xEA10), write_word(0x3D4, 0xAC11), write_word(0x3D4, 0xDF12),
      write_word(0x3D4, 0x0014), write_word(0x3D4, 0xE715), write_word(0x3D4, 0x0616),
      write_word(0x3D4, 0xE317),
      write_word(0x3C4, 0x0F02),  // all planes, for the clear
  };
  EXPECT_EQ(trace, expected);
}

TEST_F(SetModeTest, SetModeXLeavesTheAdapterInTheUnchainedMode) {
  SetModeX();
  pc::Vga& vga = m.vga();
  // Registers 06h-09h were written although the BIOS mode had them protected,
  // and writing 11h's ACh protected them again.
  const std::pair<int, int> crtc[] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA}, {0x11, 0xAC},
                                      {0x12, 0xDF}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
  for (auto [index, value] : crtc) EXPECT_EQ(vga.crtc(index), value) << "CRT controller " << index;
  EXPECT_EQ(vga.sequencer(4), 0x06);
  EXPECT_EQ(vga.sequencer(2), 0x0F);
  EXPECT_EQ(vga.misc_output(), 0xE3);

  EXPECT_EQ(GVGAMode, 0xFF);
  EXPECT_EQ(GScreenWidth, 320);
  EXPECT_EQ(GScreenHeight, 240);
  EXPECT_EQ(GScreenVirtualWidth, 320);
}

TEST_F(SetModeTest, SetUndocModeClearsAllFourPlanesItself) {
  // Fill the planes after the BIOS mode set has cleared them, while the CRT
  // controller pairs are being written: only the library's own clear can
  // remove this.
  const auto filler = m.scheduler().add_source([this] {
    for (int p = 0; p < 4; ++p) {
      for (unsigned off = 0; off < 65536; ++off) m.vga().set_plane_byte(p, static_cast<std::uint16_t>(off), 0xA5);
    }
  });
  m.scheduler().schedule(filler, m.now() + 8 * pc::kNanosPerMicro);
  SetModeX();
  ASSERT_EQ(m.scheduler().pending(filler), pc::kNever) << "the fill did not happen during the mode set";
  for (int p = 0; p < 4; ++p) {
    for (unsigned off = 0; off < 65536; ++off) {
      ASSERT_EQ(m.vga().plane_byte(p, static_cast<std::uint16_t>(off)), 0) << "plane " << p << " offset " << off;
    }
  }
}

TEST_F(SetModeTest, SetModeYKeepsTheBiosDotClock) {
  SetMode13h();
  const std::uint8_t bios_misc = m.vga().misc_output();
  m.start_port_trace();
  SetModeY();
  const auto trace = m.take_port_trace();
  EXPECT_TRUE(writes_to(trace, 0x3C2).empty());
  EXPECT_EQ(m.vga().misc_output(), bios_misc);
  EXPECT_EQ(writes_to(trace, 0x3D4), (std::vector<std::uint16_t>{0x11, 0x0014, 0xE317}));
  EXPECT_EQ(m.vga().sequencer(4), 0x06);
  EXPECT_EQ(GVGAMode, 0xFF);
  EXPECT_EQ(GScreenHeight, 200);
  EXPECT_EQ(GScreenVirtualWidth, 320);
}

TEST_F(SetModeTest, SetMode13hAndTextMode) {
  SetModeX();
  SetMode13h();
  EXPECT_EQ(GVGAMode, 0x13);
  EXPECT_EQ(GScreenWidth, 320);
  EXPECT_EQ(GScreenHeight, 200);
  EXPECT_EQ(GScreenVirtualWidth, 320);
  EXPECT_EQ(m.bios().video_mode(), 0x13);
  EXPECT_EQ(m.vga().sequencer(4) & 0x08, 0x08) << "chain-4 is on again";
  SetVGAMode(3);
  EXPECT_EQ(m.bios().video_mode(), 3);
  EXPECT_TRUE(m.vga().text_mode());
}

TEST_F(SetModeTest, SetVGARegWritesIndexThenData) {
  m.start_port_trace();
  SetVGAReg(0x3D4, 0x13, 0x3D5, 0x50);
  EXPECT_EQ(untimed(m.take_port_trace()), (std::vector<pc::PortAccess>{write_byte(0x3D4, 0x13), write_byte(0x3D5, 0x50)}));
  EXPECT_EQ(m.vga().crtc(0x13), 0x50);
}

TEST_F(SetModeTest, DetectVGAFindsTheAdapter) { EXPECT_EQ(DetectVGA(), 1); }

class NoVgaTest : public PcTest {
 protected:
  NoVgaTest() : PcTest(pc::MachineConfig{.has_vga = false}) {}
};

TEST_F(NoVgaTest, DetectVGAReportsItsAbsence) { EXPECT_EQ(DetectVGA(), 0); }

}  // namespace
}  // namespace brelk_test
