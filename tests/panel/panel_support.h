// A fresh PC in the playfield mode, with the DAC and the status area read back.
#pragma once

#include <gtest/gtest.h>

#include <array>

#include "panel/GAMEPAL.h"
#include "tests/vga/vga_test_support.h"
#include "vga/SETMODEX.h"

namespace brelk_test {

using Rgb = std::array<std::uint8_t, 3>;

class PanelTest : public PcTest {
 protected:
  void SetUp() override { brelk::SetModeX(); }

  Rgb dac(int i) { return m.vga().dac_entry(i); }
  static Rgb entry(const unsigned char (&palette)[256][3], int i) {
    return {palette[i][0], palette[i][1], palette[i][2]};
  }
  // Pixel (x, y) of the status area (video memory from address 0).
  std::uint8_t panel_pixel(int x, int y) {
    return m.vga().plane_byte(x & 3, static_cast<std::uint16_t>(y * 80 + x / 4));
  }
  // Every DAC entry set to a colour no game value has.
  void mark_dac() {
    for (int i = 0; i < 256; ++i) m.vga().set_dac_entry(i, 1, 2, 3);
  }
};

}  // namespace brelk_test
