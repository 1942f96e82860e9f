// The program's icon for the desktop: the game's bomb (BallBitmap's shape
// drawn large: fins up, nose down, lit from the upper left) falling through
// the star field, carrying a character plate with a yellow A, inside a
// rounded square of space. Drawn at 16 x 16 for the smallest sizes and at
// 32 x 32 for the larger ones; the build scales them by whole factors into
// the icon theme's PNGs and writes the 32 x 32 one as the scalable SVG
// (desktop/make_icons.cpp). Colours are indices of the VGA's default
// palette, which the game's art relies on; index 0 is transparent, as in
// every sprite of the game.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern const LinearArt<16, 16> ICON16;
extern const LinearArt<32, 32> ICON32;

}  // namespace brelk
