// The bomb pictures: the bomb body, the explosion frames, the character
// plates in the three height colours and the eraser plate. The plates are
// also the font of the in-game prompts.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

// The bomb body, 7 x 14: shades 8 (darkest) to 11, index 0 transparent
// around the fins and the nose.
extern LinearArt<7, 14> BallBitmap;

// Explosion frames, 7 x 14, shown 4, 3, 2, 1; frame 0 is converted with the
// others but never shown. Flames in 250 and 251 (the two colours the shield
// animation swaps), the core in 4, smoke and debris in 8 to 10.
extern LinearArt<7, 14> Explode_0;
extern LinearArt<7, 14> Explode_1;
extern LinearArt<7, 14> Explode_2;
extern LinearArt<7, 14> Explode_3;
extern LinearArt<7, 14> Explode_4;

// The plate sets, one glyph each: a plate is 7 x 5, its background the bomb
// body's shading (8 to 11, column by column), its strokes 2 (green set), 14
// (yellow) or 4 (red). No pixel is transparent.
#define BOMB_PLATE_GLYPHS(PLATE) \
  PLATE(A) PLATE(B) PLATE(C) PLATE(D) PLATE(E) PLATE(F) PLATE(G) PLATE(H) PLATE(I) PLATE(J) PLATE(K) \
  PLATE(L) PLATE(M) PLATE(N) PLATE(O) PLATE(P) PLATE(Q) PLATE(R) PLATE(S) PLATE(T) PLATE(U) PLATE(V) \
  PLATE(W) PLATE(X) PLATE(Y) PLATE(Z) PLATE(SPACE) PLATE(DQUOTE) PLATE(SQUOTE) PLATE(COMMA) \
  PLATE(PERIOD) PLATE(COLON) PLATE(SEMI) PLATE(LESSTHAN) PLATE(MORETHAN) PLATE(QUESTION) PLATE(SLASH)

#define BOMB_PLATE_DECLARE(NAME)            \
  extern LinearArt<7, 5> GREEN_##NAME;  \
  extern LinearArt<7, 5> YELLOW_##NAME; \
  extern LinearArt<7, 5> RED_##NAME;
BOMB_PLATE_GLYPHS(BOMB_PLATE_DECLARE)
#undef BOMB_PLATE_DECLARE

// A 7 x 5 plate of solid 16, the playfield's black: wipes prompt text.
extern LinearArt<7, 5> ERASE;

}  // namespace brelk
