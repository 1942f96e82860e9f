// Module VGA: BIOS display modes, VGA detection and the geometry of the
// current display mode, which the blitters take their line stride from.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// Geometry of the current mode, written by the mode setters only.
// GVGAMode FFh means an unchained 256-colour mode is set.
extern std::uint8_t GVGAMode;
extern std::uint16_t GScreenWidth;
extern std::uint16_t GScreenHeight;
extern std::uint16_t GScreenVirtualWidth;  // pixels per line of video memory

// BIOS set mode (int 10h, AH = 0, AL = Mode): 3 is 80x25 colour text, 13h
// 320x200 in 256 colours.
void SetVGAMode(std::uint16_t Mode);
// Mode 13h, and the geometry globals for it.
void SetMode13h();
// 1 if the adapter is a VGA, else 0.
std::int16_t DetectVGA();

}  // namespace brelk
