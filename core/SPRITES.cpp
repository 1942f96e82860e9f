/*
 * Turns characters into coloured bomb plates and draws the slots on the hidden page. One glyph
 * list expands into the enum and the three plate tables, so GlyphOf's index fits each of them.
 * DrawSprites takes a slot's state from letters, draws it, and leaves its position and Erase flag
 * for the erase step and movebombs.
 */
#include "core/SPRITES.h"

#include "assets/BOMBART.h"
#include "core/COLORS.h"
#include "core/GAMEVARS.h"
#include "playfield/TILEMAP.h"

namespace brelk {

PLANAR_BITMAP* PlanarExplodeBitmap[5];

namespace {

// The glyphs in the order of the plate tables below.
enum Glyph {
#define BOMB_PLATE_GLYPH_ENUM(NAME) kGlyph_##NAME,
  BOMB_PLATE_GLYPHS(BOMB_PLATE_GLYPH_ENUM)
#undef BOMB_PLATE_GLYPH_ENUM
  kGlyphs
};

LINEAR_BITMAP* const GreenPlates[kGlyphs] = {
#define BOMB_PLATE_GREEN(NAME) GREEN_##NAME,
    BOMB_PLATE_GLYPHS(BOMB_PLATE_GREEN)
#undef BOMB_PLATE_GREEN
};
LINEAR_BITMAP* const YellowPlates[kGlyphs] = {
#define BOMB_PLATE_YELLOW(NAME) YELLOW_##NAME,
    BOMB_PLATE_GLYPHS(BOMB_PLATE_YELLOW)
#undef BOMB_PLATE_YELLOW
};
LINEAR_BITMAP* const RedPlates[kGlyphs] = {
#define BOMB_PLATE_RED(NAME) RED_##NAME,
    BOMB_PLATE_GLYPHS(BOMB_PLATE_RED)
#undef BOMB_PLATE_RED
};

// Relies on A to Z standing in sequence in the glyph list: 'c' gives kGlyph_A + 2.
int GlyphOf(char ch) {
  if (ch >= 'A' && ch <= 'Z') return kGlyph_A + (ch - 'A');
  if (ch >= 'a' && ch <= 'z') return kGlyph_A + (ch - 'a');
  switch (ch) {
    case ' ': return kGlyph_SPACE;
    case '"': return kGlyph_DQUOTE;
    case '\'': return kGlyph_SQUOTE;
    case ',': return kGlyph_COMMA;
    case '.': return kGlyph_PERIOD;
    case ':': return kGlyph_COLON;
    case ';': return kGlyph_SEMI;
    case '<': return kGlyph_LESSTHAN;
    case '>': return kGlyph_MORETHAN;
    case '?': return kGlyph_QUESTION;
    default: return kGlyph_SLASH;
  }
}

}  // namespace

PLANAR_BITMAP* DrawCharBomb(char ch, std::int16_t y) {
  if (ch == kEraseChar) return LinearToPlanar(ERASE);
  const int glyph = GlyphOf(ch);
  // Division truncates toward zero, so a bomb above the top edge is green too: -13 / 60 is 0, as
  // is 59 / 60.
  switch (y / 60) {
    case 0: return LinearToPlanar(GreenPlates[glyph]);
    case 1: return LinearToPlanar(YellowPlates[glyph]);
    default: return LinearToPlanar(RedPlates[glyph]);
  }
}

void DrawSprites() {
  const std::uint16_t Page = PageOffset[HiddenPage];
  for (int i = 0; i < kSlots; ++i) {
    if (letters[i].active <= 0) continue;
    const bool live = letters[i].active == 5;
    // State 5 means live and is no index into the five explosion frames; states 4 to 1 are.
    if (live) BltPlanar(PlanarBallBitmap, x[i], y[i], Page);
    else BltPlanar(PlanarExplodeBitmap[letters[i].active], x[i], y[i], Page);

    if (live && y[i] % 60 == 0) {
      // A band checkpoint (rows 0, 60, 120): the plate takes the new band's
      // colour and the key is told.
      farfree(PlanarLetterBitmap[i]);
      PlanarLetterBitmap[i] = DrawCharBomb(letters[i].ch, static_cast<std::int16_t>(y[i] + 1));
      colorflag = static_cast<std::int16_t>(colorflag + changehighcharcolor(letters[i].ch));
      if (y[i] == 120 && AllGreen) AllGreen = FALSE;
      BltPlanar(PlanarLetterBitmap[i], x[i], static_cast<std::int16_t>(y[i] + 5), Page);
    } else if (live) {
      BltPlanar(PlanarLetterBitmap[i], x[i], static_cast<std::int16_t>(y[i] + 5), Page);
    } else {
      // Counted down after drawing, so state 1 still shows its frame before the slot becomes free.
      letters[i].active -= 1;
      if (letters[i].active == 0) {
        erasebomb[i] = 1;
        num_done += 1;
      }
    }

    // Kept per page, since the two pages hold different frames. A slot whose explosion has just
    // ended is recorded too, so its last picture can be erased.
    OldX[i][HiddenPage] = x[i];
    OldY[i][HiddenPage] = y[i];
    Erase[i][HiddenPage] = TRUE;
  }
}

// Overwrites the pointers without freeing them, so a second call needs freeexplodingbombs first.
void loadexplodingbombs() {
  PlanarExplodeBitmap[0] = LinearToPlanar(Explode_0);
  PlanarExplodeBitmap[1] = LinearToPlanar(Explode_1);
  PlanarExplodeBitmap[2] = LinearToPlanar(Explode_2);
  PlanarExplodeBitmap[3] = LinearToPlanar(Explode_3);
  PlanarExplodeBitmap[4] = LinearToPlanar(Explode_4);
}

void freeexplodingbombs() {
  for (PLANAR_BITMAP*& frame : PlanarExplodeBitmap) {
    farfree(frame);
    frame = nullptr;
  }
}

}  // namespace brelk
