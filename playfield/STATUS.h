// The status panel's background: a stepped roof of 16 x 4 tiles over the
// panel's 320 x 60 pixels at video-memory address 0, drawn once per game.
//
//   lines  0- 9   colour 0 (left as the mode set cleared it)
//   band k = 0..4 (lines 10 + 4k .. 13 + 4k): S_TILE1 in column 8 - 2k,
//                 S_TILE0 in 9 - 2k, S_TILE4 in 10 - 2k .. 9 + 2k,
//                 S_TILE2 in 10 + 2k, S_TILE3 in 11 + 2k; colour 0 outside
//   lines 30-59   S_TILE4 in all 20 columns
#pragma once

#include "vga/BITBLT.h"

namespace brelk {

// The converted status tiles, from loadstatustiles to the end of writestatustiles.
extern PLANAR_BITMAP* s_tile[5];

// Converts S_TILE0 .. S_TILE4 into s_tile.
void loadstatustiles();
// Draws the background at page offset 0 and releases s_tile; needs a fresh
// loadstatustiles before every call.
void writestatustiles();

}  // namespace brelk
