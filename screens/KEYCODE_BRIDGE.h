// TEMPORARY until the game's key handling (keycode, KEY_CODE) is merged: the
// same BIOS read, so the menus build. Removed at that merge.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

struct KEY_CODE {
  unsigned char scan;
  unsigned char ascii;
};

inline KEY_CODE keycode() {
  REGS Regs;
  Regs.x = {};
  Regs.h.ah = 0x00;
  int86(0x16, &Regs, &Regs);
  return KEY_CODE{Regs.h.ah, Regs.h.al};
}

}  // namespace brelk
