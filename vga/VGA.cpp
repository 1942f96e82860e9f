#include "vga/VGA.h"

namespace brelk {

std::uint8_t GVGAMode = 0;
std::uint16_t GScreenWidth = 0;
std::uint16_t GScreenHeight = 0;
std::uint16_t GScreenVirtualWidth = 0;

namespace {
constexpr int kVideoService = 0x10;
}  // namespace

void SetVGAMode(std::uint16_t Mode) {
  REGS Regs;
  Regs.x = {};
  Regs.x.ax = Mode;  // AH = 0: set mode AL
  int86(kVideoService, &Regs, &Regs);
}

void SetMode13h() {
  SetVGAMode(0x13);
  GVGAMode = 0x13;
  GScreenWidth = 320;
  GScreenHeight = 200;
  GScreenVirtualWidth = 320;
}

std::int16_t DetectVGA() {
  // Read the DAC colour-page state: only a VGA BIOS answers it, by changing BX.
  REGS Regs;
  Regs.x = {};
  Regs.x.ax = 0x101A;
  Regs.x.bx = 0xFFFF;
  int86(kVideoService, &Regs, &Regs);
  return Regs.x.bx == 0xFFFF ? 0 : 1;
}

}  // namespace brelk
