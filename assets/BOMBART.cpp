#include "assets/BOMBART.h"

namespace brelk {

// ---- The bomb body ----
// Fins at the top (it falls nose first), the body lit from the upper left.
// The plate covers rows 5 to 9.
#define BOMB_INKS {{'.', 0}, {'#', 8}, {'a', 9}, {'b', 10}, {'c', 11}}

constinit LinearArt<7, 14> BallBitmap = MakeLinearArt<7, 14>({
    "#.#.#.#",
    "#a#a#a#",
    ".#aba#.",
    "..abb..",
    ".acccb.",
    "#acccb#",
    "#acccb#",
    "#acccb#",
    "#acccb#",
    "#acccb#",
    "#acccb#",
    ".abcba.",
    "..aba..",
    "...#...",
}, BOMB_INKS);

#undef BOMB_INKS

// ---- Explosions ----
// f and g: the two flame colours the shield animation swaps (250, 251);
// r: the hot core (4); #, a, b: smoke and debris (8, 9, 10).
#define FLAME_INKS {{'.', 0}, {'r', 4}, {'#', 8}, {'a', 9}, {'b', 10}, {'f', 250}, {'g', 251}}

// Shown first: the body bursts open.
constinit LinearArt<7, 14> Explode_4 = MakeLinearArt<7, 14>({
    "#.....#",
    ".a.#.a.",
    "..#f#..",
    ".#fgf#.",
    "#fgrgf#",
    "fgrrrgf",
    "fgrrrgf",
    "fgrrrgf",
    "fgrrrgf",
    "#fgrgf#",
    ".#fgf#.",
    "..#f#..",
    ".b.#.b.",
    "#.....#",
}, FLAME_INKS);

// The fireball at its widest, debris flying out.
constinit LinearArt<7, 14> Explode_3 = MakeLinearArt<7, 14>({
    "a..#..b",
    "...f...",
    ".f.g.f.",
    "..fgf..",
    ".fgrgf.",
    "fgrrrgf",
    "grr.rrg",
    "gr...rg",
    "grr.rrg",
    "fgrrrgf",
    ".fgrgf.",
    "..fgf..",
    ".f.g.f.",
    "b..#..a",
}, FLAME_INKS);

// Breaking up into a ring of flames.
constinit LinearArt<7, 14> Explode_2 = MakeLinearArt<7, 14>({
    "#.....#",
    "...f...",
    ".f...f.",
    "..g.g..",
    ".g...g.",
    "f..r..f",
    ".r...r.",
    "g.....g",
    ".r...r.",
    "f..r..f",
    ".g...g.",
    "..g.g..",
    ".f...f.",
    "#..f..#",
}, FLAME_INKS);

// The last sparks.
constinit LinearArt<7, 14> Explode_1 = MakeLinearArt<7, 14>({
    "f.....g",
    ".......",
    "...g...",
    ".......",
    ".f...r.",
    ".......",
    "...r...",
    "g......",
    "......f",
    "..r....",
    ".......",
    "....g..",
    ".......",
    "g.....f",
}, FLAME_INKS);

// Never shown: smoke only.
constinit LinearArt<7, 14> Explode_0 = MakeLinearArt<7, 14>({
    ".......",
    ".......",
    "...#...",
    ".......",
    ".#.....",
    ".......",
    ".....#.",
    ".......",
    "..#....",
    ".......",
    "....#..",
    ".......",
    ".#.....",
    ".......",
}, FLAME_INKS);

#undef FLAME_INKS

// ---- Plates ----
namespace {

// A glyph: 7 x 5, 'X' the strokes, '.' the plate background. Columns 0 and 6
// stay background in every letter, so that text set on the 7-pixel pitch of
// the prompts keeps two background columns between letters.
using Glyph = const char* const[5];

// The background of each plate column: the bomb body's shading of rows 5 to
// 9, so that a plate sits on the body without a seam.
constexpr unsigned char kPlateShade[7] = {8, 9, 11, 11, 11, 10, 8};

// The plate of `glyph` with strokes in palette index `stroke`.
constexpr LinearArt<7, 5> MakePlate(const Glyph& glyph, unsigned char stroke) {
  LinearArt<7, 5> plate{};
  plate.Header = {7, 5, 0, 0};
  for (unsigned row = 0; row < 5; ++row) {
    if (art_detail::Length(glyph[row]) != 7) art_detail::BadArt("row length differs from the width");
    for (unsigned column = 0; column < 7; ++column) {
      const char symbol = glyph[row][column];
      if (symbol != 'X' && symbol != '.') art_detail::BadArt("a glyph has only X and .");
      plate.Pixels[row * 7 + column] = symbol == 'X' ? stroke : kPlateShade[column];
    }
  }
  return plate;
}

constexpr Glyph GLYPH_A = {"..XXX..", ".X...X.", ".XXXXX.", ".X...X.", ".X...X."};
constexpr Glyph GLYPH_B = {".XXXX..", ".X...X.", ".XXXX..", ".X...X.", ".XXXX.."};
constexpr Glyph GLYPH_C = {"..XXXX.", ".X.....", ".X.....", ".X.....", "..XXXX."};
constexpr Glyph GLYPH_D = {".XXXX..", ".X...X.", ".X...X.", ".X...X.", ".XXXX.."};
constexpr Glyph GLYPH_E = {".XXXXX.", ".X.....", ".XXXX..", ".X.....", ".XXXXX."};
constexpr Glyph GLYPH_F = {".XXXXX.", ".X.....", ".XXXX..", ".X.....", ".X....."};
constexpr Glyph GLYPH_G = {"..XXXX.", ".X.....", ".X..XX.", ".X...X.", "..XXXX."};
constexpr Glyph GLYPH_H = {".X...X.", ".X...X.", ".XXXXX.", ".X...X.", ".X...X."};
constexpr Glyph GLYPH_I = {"..XXX..", "...X...", "...X...", "...X...", "..XXX.."};
constexpr Glyph GLYPH_J = {"...XXX.", "....X..", "....X..", ".X..X..", "..XX..."};
constexpr Glyph GLYPH_K = {".X...X.", ".X..X..", ".XXX...", ".X..X..", ".X...X."};
constexpr Glyph GLYPH_L = {".X.....", ".X.....", ".X.....", ".X.....", ".XXXXX."};
constexpr Glyph GLYPH_M = {".X...X.", ".XX.XX.", ".X.X.X.", ".X...X.", ".X...X."};
constexpr Glyph GLYPH_N = {".X...X.", ".XX..X.", ".X.X.X.", ".X..XX.", ".X...X."};
constexpr Glyph GLYPH_O = {"..XXX..", ".X...X.", ".X...X.", ".X...X.", "..XXX.."};
constexpr Glyph GLYPH_P = {".XXXX..", ".X...X.", ".XXXX..", ".X.....", ".X....."};
constexpr Glyph GLYPH_Q = {"..XXX..", ".X...X.", ".X.X.X.", ".X..X..", "..XX.X."};
constexpr Glyph GLYPH_R = {".XXXX..", ".X...X.", ".XXXX..", ".X..X..", ".X...X."};
constexpr Glyph GLYPH_S = {"..XXXX.", ".X.....", "..XXX..", ".....X.", ".XXXX.."};
constexpr Glyph GLYPH_T = {".XXXXX.", "...X...", "...X...", "...X...", "...X..."};
constexpr Glyph GLYPH_U = {".X...X.", ".X...X.", ".X...X.", ".X...X.", "..XXX.."};
constexpr Glyph GLYPH_V = {".X...X.", ".X...X.", ".X...X.", "..X.X..", "...X..."};
constexpr Glyph GLYPH_W = {".X...X.", ".X...X.", ".X.X.X.", ".XX.XX.", ".X...X."};
constexpr Glyph GLYPH_X = {".X...X.", "..X.X..", "...X...", "..X.X..", ".X...X."};
constexpr Glyph GLYPH_Y = {".X...X.", "..X.X..", "...X...", "...X...", "...X..."};
constexpr Glyph GLYPH_Z = {".XXXXX.", "....X..", "...X...", "..X....", ".XXXXX."};
constexpr Glyph GLYPH_SPACE = {".......", ".......", ".......", ".......", "......."};
constexpr Glyph GLYPH_DQUOTE = {"..X.X..", "..X.X..", ".......", ".......", "......."};
constexpr Glyph GLYPH_SQUOTE = {"...X...", "...X...", ".......", ".......", "......."};
constexpr Glyph GLYPH_COMMA = {".......", ".......", ".......", "...X...", "..X...."};
constexpr Glyph GLYPH_PERIOD = {".......", ".......", ".......", "..XX...", "..XX..."};
constexpr Glyph GLYPH_COLON = {".......", "..XX...", ".......", "..XX...", "......."};
constexpr Glyph GLYPH_SEMI = {".......", "..XX...", ".......", "...X...", "..X...."};
constexpr Glyph GLYPH_LESSTHAN = {"....X..", "...X...", "..X....", "...X...", "....X.."};
constexpr Glyph GLYPH_MORETHAN = {"..X....", "...X...", "....X..", "...X...", "..X...."};
constexpr Glyph GLYPH_QUESTION = {"..XXX..", ".X...X.", "...XX..", ".......", "...X..."};
constexpr Glyph GLYPH_SLASH = {".....X.", "....X..", "...X...", "..X....", ".X....."};

}  // namespace

#define BOMB_PLATE_DEFINE(NAME)                                       \
  constinit LinearArt<7, 5> GREEN_##NAME = MakePlate(GLYPH_##NAME, 2);   \
  constinit LinearArt<7, 5> YELLOW_##NAME = MakePlate(GLYPH_##NAME, 14); \
  constinit LinearArt<7, 5> RED_##NAME = MakePlate(GLYPH_##NAME, 4);
BOMB_PLATE_GLYPHS(BOMB_PLATE_DEFINE)
#undef BOMB_PLATE_DEFINE

constinit LinearArt<7, 5> ERASE = MakeLinearArt<7, 5>({
    ".......",
    ".......",
    ".......",
    ".......",
    ".......",
}, {{'.', 16}});

}  // namespace brelk
