// Data the PC's ROMs hold: the 8x8 character set of the graphics modes and
// the default 256-colour DAC palette the BIOS loads on a mode set. Both are
// kept as readable text in pc/data/ (with their notices) and parsed once.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// Glyph rows of code page 437 characters, top row first; bit 7 is the
// leftmost pixel. Characters the font file does not draw are blank.
using Glyph = std::array<std::uint8_t, 8>;
const std::array<Glyph, 256>& font8x8();

// 6-bit r, g, b of each DAC entry after a BIOS mode set.
const std::array<std::array<std::uint8_t, 3>, 256>& default_palette();

}  // namespace pc
