// The star tiles: 16 x 16 linear bitmaps of the starry background. TILE0,
// TILE1 and TILE2 are the first three tiles of the playfield's tile set and
// the whole backdrop of the 320x200 screens.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern LinearArt<16, 16> TILE0;  // empty space, colour 16 throughout
extern LinearArt<16, 16> TILE1;  // one bright star (colour 7)
extern LinearArt<16, 16> TILE2;  // a bright star (7) and a dim one (8)

}  // namespace brelk
