// The bomb sprites: the plate that shows a bomb's character in the colour of
// its height band, the drawing of all 18 slots on the hidden page each frame,
// and the explosion frames that replace a destroyed bomb for four frames.
#pragma once

#include <cstdint>

#include "vga/BITBLT.h"

namespace brelk {

// The planar explosion frames, index k from Explode_k; made in the game's
// set-up and freed in its teardown.
extern PLANAR_BITMAP* PlanarExplodeBitmap[5];

// The character code that draws the eraser plate.
inline constexpr char kEraseChar = 14;

// A new planar plate for `ch` (letters without regard to case; 14 the
// eraser; codes without a glyph of their own show the slash), green for
// y / 60 == 0, yellow for 1, red otherwise. The caller frees it.
PLANAR_BITMAP* DrawCharBomb(char ch, std::int16_t y);

// Draws every slot with active > 0 on the hidden page: a live bomb with its
// plate (made anew at rows 0, 60 and 120), an exploding one as its current
// explosion frame, counting the explosion down; records where each was drawn
// for the erase step.
void DrawSprites();

void loadexplodingbombs();
void freeexplodingbombs();

}  // namespace brelk
