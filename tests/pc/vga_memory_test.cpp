// The CPU's path to video memory: map mask, chain-4, latches and write modes.
#include <gtest/gtest.h>

#include <string>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "tests/pc/vga_test_support.h"

namespace {

struct VgaMemoryTest : ::testing::Test {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  void SetUp() override { vga_test::select_mode_x(m); }
  void map_mask(std::uint8_t mask) {
    m.out(0x3C4, 0x02);
    m.out(0x3C5, mask);
  }
  void graphics(std::uint8_t index, std::uint8_t value) {
    m.out(0x3CE, index);
    m.out(0x3CF, value);
  }
};

TEST_F(VgaMemoryTest, MapMaskRoutesAPlanarWriteToTheEnabledPlanesOnly) {
  for (unsigned mask = 0; mask < 16; ++mask) {
    vga.clear_memory();
    map_mask(static_cast<std::uint8_t>(mask));
    vga.write_memory(0x1234, 0xA5);
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(vga.plane_byte(p, 0x1234), ((mask >> p) & 1) ? 0xA5 : 0x00) << "mask " << mask << " plane " << p;
      EXPECT_EQ(vga.plane_byte(p, 0x1233), 0) << "neighbour untouched";
    }
  }
}

TEST_F(VgaMemoryTest, WriteModeOneStoresTheLatchesUnderTheMapMask) {
  const std::uint8_t source[4] = {0x11, 0x22, 0x33, 0x44};
  for (int p = 0; p < 4; ++p) {
    vga.set_plane_byte(p, 0x0100, source[p]);
    vga.set_plane_byte(p, 0xFFFF, 0xEE);
  }
  graphics(0x05, 0x41);  // write mode 1, as the tile copier sets it
  vga.read_memory(0x0100);
  EXPECT_EQ(vga.latches(), (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));

  map_mask(0x0B);  // planes 0, 1, 3
  vga.write_memory(0xFFFF, 0x00);  // the CPU byte is ignored
  EXPECT_EQ(vga.plane_byte(0, 0xFFFF), 0x11);
  EXPECT_EQ(vga.plane_byte(1, 0xFFFF), 0x22);
  EXPECT_EQ(vga.plane_byte(2, 0xFFFF), 0xEE);
  EXPECT_EQ(vga.plane_byte(3, 0xFFFF), 0x44);
  // Source unchanged by the copy.
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.plane_byte(p, 0x0100), source[p]);
}

TEST_F(VgaMemoryTest, ReadMapSelectChoosesThePlaneAPlanarReadReturns) {
  for (int p = 0; p < 4; ++p) vga.set_plane_byte(p, 42, static_cast<std::uint8_t>(0xC0 + p));
  for (int p = 0; p < 4; ++p) {
    graphics(0x04, static_cast<std::uint8_t>(p));
    EXPECT_EQ(vga.read_memory(42), 0xC0 + p);
  }
}

TEST_F(VgaMemoryTest, WriteModeZeroAppliesSetResetAndBitMask) {
  for (int p = 0; p < 4; ++p) vga.set_plane_byte(p, 7, 0xFF);
  vga.read_memory(7);          // latches: FF in every plane
  graphics(0x00, 0x05);        // set/reset value: planes 0 and 2 set
  graphics(0x01, 0x03);        // enabled for planes 0 and 1
  graphics(0x08, 0x0F);        // only the low four bits from the new data
  vga.write_memory(7, 0x00);
  EXPECT_EQ(vga.plane_byte(0, 7), 0xFF);  // set/reset 1
  EXPECT_EQ(vga.plane_byte(1, 7), 0xF0);  // set/reset 0 under the mask
  EXPECT_EQ(vga.plane_byte(2, 7), 0xF0);  // CPU data 0 under the mask
  EXPECT_EQ(vga.plane_byte(3, 7), 0xF0);
}

// Plain accesses take a quick path worked out from the registers; each
// register change in a drawing sequence must be seen by the next access.
TEST_F(VgaMemoryTest, EachRegisterChangeTakesEffectAtTheNextAccess) {
  map_mask(0x0F);
  vga.write_memory(9, 0x5A);  // plain: every plane 5A
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.plane_byte(p, 9), 0x5A);

  graphics(0x08, 0x0F);  // bit mask: the rest from the latches
  vga.read_memory(9);
  vga.write_memory(9, 0xFF);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(vga.plane_byte(p, 9), 0x5F);

  graphics(0x08, 0xFF);  // plain again, into plane 2 only
  map_mask(0x04);
  vga.write_memory(9, 0x00);
  EXPECT_EQ(vga.plane_byte(1, 9), 0x5F);
  EXPECT_EQ(vga.plane_byte(2, 9), 0x00);

  graphics(0x05, 0x08);  // read mode 1: colour compare against colour 0, all planes
  graphics(0x02, 0x00);
  graphics(0x07, 0x0F);
  EXPECT_EQ(vga.read_memory(9), 0xA0);  // bits 5 and 7 are clear in every plane
  graphics(0x05, 0x00);
  EXPECT_EQ(vga.read_memory(9), 0x5F);  // read mode 0, plane 0

  m.out(0x3C4, 0x04);  // memory mode: chain-4
  m.out(0x3C5, 0x0E);
  map_mask(0x0F);
  vga.write_memory(9, 0x33);  // plane 1, offset 2
  EXPECT_EQ(vga.plane_byte(1, 2), 0x33);
  EXPECT_EQ(vga.plane_byte(0, 9), 0x5F);
}

TEST(VgaChain4Test, CpuAddressesAreTheLinearViewBytes) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga_test::select_mode13h(m);
  vga.clear_memory();
  for (unsigned a : {0u, 1u, 2u, 3u, 321u, 63999u, 65535u}) {
    const auto v = static_cast<std::uint8_t>(a * 7 + 1);
    vga.write_memory(static_cast<std::uint16_t>(a), v);
    EXPECT_EQ(vga.linear_view()[a], v) << a;
    EXPECT_EQ(vga.plane_byte(static_cast<int>(a & 3), static_cast<std::uint16_t>(a >> 2)), v) << a;
    EXPECT_EQ(vga.read_memory(static_cast<std::uint16_t>(a)), v) << a;
  }
  vga.linear_view()[5000] = 0x77;  // the linear blitters' pointer
  EXPECT_EQ(vga.plane_byte(0, 1250), 0x77);
  EXPECT_EQ(vga.read_memory(5000), 0x77);
}

TEST(VgaChain4Test, APointerToTheWindowWithoutChainFourIsAFailedAssertion) {
  pc::Machine m;
  pc::MachineScope scope{m};
  std::string err;
  m.set_output([](std::string_view) {}, [&](std::string_view s) { err += s; });
  vga_test::select_mode13h(m);
  EXPECT_EQ(dos::MK_FP(0xA000, 320), m.vga().linear_view() + 320);
  vga_test::select_mode_x(m);
  try {
    dos::MK_FP(0xA000, 0);
    FAIL() << "MK_FP gave a pointer in the unchained mode";
  } catch (const pc::ProgramTerminated& t) {
    EXPECT_EQ(t.exit_code, 3);
    EXPECT_FALSE(t.exit_processing);
  }
  EXPECT_NE(err.find("Assertion failed: vga.chain4() && \"a pointer to A000h needs chain-4 addressing (mode 13h)\", "
                     "file MK_FP, line "),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Abnormal program termination\n"), std::string::npos);
}

TEST(VgaTextBufferTest, CharactersInPlaneZeroAttributesInPlaneOne) {
  pc::Machine m;
  pc::MachineScope scope{m};
  pc::Vga& vga = m.vga();
  vga.write_text(2 * 81, 'Q');
  vga.write_text(2 * 81 + 1, 0x1E);
  EXPECT_EQ(vga.plane_byte(0, 81), 'Q');
  EXPECT_EQ(vga.plane_byte(1, 81), 0x1E);
  EXPECT_EQ(vga.read_text(2 * 81), 'Q');
  EXPECT_EQ(vga.read_text(2 * 81 + 1), 0x1E);
}

}  // namespace
