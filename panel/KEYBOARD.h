// The keyboard picture in the middle of the status panel. Every legend is
// drawn in the DAC entry whose number is its character's ASCII code, so
// lighting, dimming or recolouring a key is one palette write; the picture
// is drawn once per game.
#pragma once

#include "vga/PALETTE.h"

namespace brelk {

// Key colours: unlit, and lit with no bomb of the character falling.
inline constexpr unsigned char kUnlitKey[3] = {21, 21, 63};
inline constexpr unsigned char kLitKey[3] = {42, 42, 42};

// Draws the seven row bitmaps into the status area (page offset 0).
void DrawKeyboard();
// Lights the keys of level (1..12) in Palette, then uploads the level's
// range of Palette to the DAC.
void setkeys(PALETTE_PTR Palette, int level);
// Lights the keys of the N characters Chars (a practice round's) in
// Palette, then uploads the range from the lowest to the highest of them.
// Characters without a legend (below 33, above 126, lower case) are left
// out.
void setcharkeys(PALETTE_PTR Palette, const char* Chars, int N);
// Returns the keys of level (1..12) to unlit in Palette (for levels 2 and 3
// the quote key too), then uploads the same range.
void restorekeys(PALETTE_PTR Palette, int level);

}  // namespace brelk
