// The star tiles: 16 x 16 linear bitmaps of the starry background, none with
// a transparent pixel. TILE0 .. TILE9 are the playfield's tile set (the map
// holds tile numbers 0..7; 8 and 9 are plain space); TILE0, TILE1 and TILE2
// are also the whole backdrop of the 320x200 screens.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

extern LinearArt<16, 16> TILE0;  // empty space, colour 16 throughout
extern LinearArt<16, 16> TILE1;  // one bright star (colour 7)
extern LinearArt<16, 16> TILE2;  // a bright star (7) and a dim one (8)
extern LinearArt<16, 16> TILE3;  // a small cluster of stars (7, 8)
extern LinearArt<16, 16> TILE4;  // a large sparkling star (7, 8, 15) with a twinkling centre (239)
extern LinearArt<16, 16> TILE5;  // a ringed planet (9, 10, 11) with a glint (15)
extern LinearArt<16, 16> TILE6;  // a pair of stars (7, 8)
extern LinearArt<16, 16> TILE7;  // one twinkling star (239)
extern LinearArt<16, 16> TILE8;  // empty space
extern LinearArt<16, 16> TILE9;  // empty space

}  // namespace brelk
