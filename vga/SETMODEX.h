// Module SETMODEX: the unchained 256-colour modes, set by programming the
// sequencer and CRT controller after a BIOS mode 13h set, and a register write.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// (CRT controller index, value) pairs, index first, for SetUndocMode.
extern unsigned char ModeXParams[10 * 2];  // 320x240, with dot clock E3h
extern unsigned char ModeYParams[2 * 2];   // 320x200, dot clock left as the BIOS set it

// Sets an unchained 256-colour mode: BIOS mode 13h, chain-4 off, the dot
// clock (unless 0), the NumParams CRT controller pairs in order, all planes
// enabled and all 256 KiB of video memory cleared.
void SetUndocMode(std::int16_t NumParams, unsigned char* ModeParams, unsigned char DotClock);
// 320x240, 60 Hz: GVGAMode FFh, 320 x 240, virtual width 320.
void SetModeX();
// 320x200, 70 Hz: GVGAMode FFh, 320 x 200, virtual width 320.
void SetModeY();
// Index to port IndexReg, then Data to port DataReg.
void SetVGAReg(std::uint16_t IndexReg, unsigned char Index, std::uint16_t DataReg, unsigned char Data);

}  // namespace brelk
