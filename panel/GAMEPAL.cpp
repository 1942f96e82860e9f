#include "panel/GAMEPAL.h"

#include <cstdint>

#include "vga/PALETTE.h"

namespace brelk {

unsigned char GamePalette[256][3];
unsigned char BlackPalette[256][3];

void FadeIn(int MilliSec) { FadePaletteBlock(BlackPalette, GamePalette, 0, 256, static_cast<std::int16_t>(MilliSec)); }

void FadeOut(int MilliSec) { FadePaletteBlock(GamePalette, BlackPalette, 0, 256, static_cast<std::int16_t>(MilliSec)); }

}  // namespace brelk
