// Module VGA: BIOS display modes, VGA detection and the geometry of the
// current display mode, which the blitters take their line stride from.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// The VGA's ports, as every module of the library addresses them.
inline constexpr std::uint16_t kMiscOutput = 0x3C2;
inline constexpr std::uint16_t kSequencerIndex = 0x3C4;  // data at 3C5h; outpw writes both
inline constexpr std::uint16_t kDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kDacData = 0x3C9;
inline constexpr std::uint16_t kGraphicsIndex = 0x3CE;
inline constexpr std::uint16_t kGraphicsData = 0x3CF;
inline constexpr std::uint16_t kCrtcIndex = 0x3D4;
inline constexpr std::uint16_t kCrtcData = 0x3D5;
inline constexpr std::uint16_t kInputStatus1 = 0x3DA;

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
