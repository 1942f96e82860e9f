// The status panel's background tiles: 16 x 4 linear bitmaps with no
// transparent pixel. S_TILE0 .. S_TILE3 are the sloping edge pieces of the
// panel's stepped roof (palette indices 6 and 16), S_TILE4 the fill (6).
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern LinearArt<16, 4> S_TILE0;  // left slope, upper half of a step
extern LinearArt<16, 4> S_TILE1;  // left slope, lower half of a step
extern LinearArt<16, 4> S_TILE2;  // right slope, upper half of a step
extern LinearArt<16, 4> S_TILE3;  // right slope, lower half of a step
extern LinearArt<16, 4> S_TILE4;  // the panel's fill

}  // namespace brelk
