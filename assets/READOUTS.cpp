/*
 * Supplies the fixed words and the changing figures of the status panel as compile-time bitmaps
 * with two kinds of background. The words and the banner leave index 0 around their strokes, so
 * one drawn over another would leave both visible. The digits bring their own ground and can be
 * redrawn in place, provided that the panel around them is entry 6 too. The same '#' means entry
 * 17 in the words and entry 1 in the digits, so a grid moved between the groups changes colour.
 */
#include "assets/READOUTS.h"

namespace brelk {

// The headings: capital-first words in gold, 7 lines high, lower-case
// letters 5 lines high on a common baseline.
#define HEADING_INKS {{'.', 0}, {'#', 17}}

// The strokes reach the first and last column, as in the other headings, so any gap beside the
// word has to come from where it is placed.
constinit LinearArt<23, 7> SCORE_HEADING = MakeLinearArt<23, 7>({
    ".###...................",
    "#......................",
    "#.....##..##..#.##..##.",
    ".##..#...#..#.##...#..#",
    "...#.#...#..#.#....####",
    "...#.#...#..#.#....#...",
    "###...##..##..#.....###",
}, HEADING_INKS);

constinit LinearArt<14, 7> KILLS_HEADING = MakeLinearArt<14, 7>({
    "#..#.#..#.....",
    "#..#....#.....",
    "#..#.#.###..##",
    "####.#..#..#..",
    "#..#.#..#...#.",
    "#..#.#..#....#",
    "#..#.#...#.##.",
}, HEADING_INKS);

constinit LinearArt<22, 7> LEVEL_HEADING = MakeLinearArt<22, 7>({
    "#....................#",
    "#....................#",
    "#.....##..#...#..##..#",
    "#....#..#.#...#.#..#.#",
    "#....####..#.#..####.#",
    "#....#.....#.#..#....#",
    "####..###...#....###.#",
}, HEADING_INKS);

constinit LinearArt<28, 7> SHIELDS_HEADING = MakeLinearArt<28, 7>({
    ".###.#....#......#....#.....",
    "#....#...........#....#.....",
    "#....###..#..##..#..###..###",
    ".##..#..#.#.#..#.#.#..#.#...",
    "...#.#..#.#.####.#.#..#..##.",
    "...#.#..#.#.#....#.#..#....#",
    "###..#..#.#..###.#..###.###.",
}, HEADING_INKS);

#undef HEADING_INKS

// The readout digits: blue strokes (entry 1) on the panel's grey (entry 6),
// every pixel opaque, so that a new digit covers the old one; the bottom
// row is background.
#define DIGIT_INKS {{'.', 6}, {'#', 1}}

// The ten digits are separate objects with no promised order in memory, so a value has to be
// mapped to its bitmap by name, not by stepping on from this one. Strokes touch both side columns,
// so neighbours need a gap between their 4-pixel cells.
constinit LinearArt<4, 8> SCORE_0 = MakeLinearArt<4, 8>({
    ".##.",
    "#..#",
    "#..#",
    "#..#",
    "#..#",
    "#..#",
    ".##.",
    "....",
}, DIGIT_INKS);

// Only 10 of the 32 pixels are strokes; the other 22 are written as entry 6, which clears the
// right-hand strokes of an 8 drawn there before.
constinit LinearArt<4, 8> SCORE_1 = MakeLinearArt<4, 8>({
    ".#..",
    "##..",
    ".#..",
    ".#..",
    ".#..",
    ".#..",
    "###.",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_2 = MakeLinearArt<4, 8>({
    ".##.",
    "#..#",
    "...#",
    "..#.",
    ".#..",
    "#...",
    "####",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_3 = MakeLinearArt<4, 8>({
    ".##.",
    "#..#",
    "...#",
    ".##.",
    "...#",
    "#..#",
    ".##.",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_4 = MakeLinearArt<4, 8>({
    "..#.",
    ".##.",
    "#.#.",
    "#.#.",
    "####",
    "..#.",
    "..#.",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_5 = MakeLinearArt<4, 8>({
    "####",
    "#...",
    "###.",
    "...#",
    "...#",
    "#..#",
    ".##.",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_6 = MakeLinearArt<4, 8>({
    ".##.",
    "#...",
    "#...",
    "###.",
    "#..#",
    "#..#",
    ".##.",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_7 = MakeLinearArt<4, 8>({
    "####",
    "...#",
    "..#.",
    "..#.",
    ".#..",
    ".#..",
    ".#..",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_8 = MakeLinearArt<4, 8>({
    ".##.",
    "#..#",
    "#..#",
    ".##.",
    "#..#",
    "#..#",
    ".##.",
    "....",
}, DIGIT_INKS);

constinit LinearArt<4, 8> SCORE_9 = MakeLinearArt<4, 8>({
    ".##.",
    "#..#",
    "#..#",
    ".###",
    "...#",
    "...#",
    ".##.",
    "....",
}, DIGIT_INKS);

#undef DIGIT_INKS

// The game-over banner: bold gold capitals with a yellow glint on the O.
constinit LinearArt<72, 7> GAME_OVER = MakeLinearArt<72, 7>({
    ".#####...#####..##...##.#######...........#####..##...##.#######.######.",
    "##...##.##...##.###.###.##...............#*...##.##...##.##......##...##",
    "##......##...##.#######.##...............##...##.##...##.##......##...##",
    "##..###.#######.##.#.##.######...........##...##.##...##.######..######.",
    "##...##.##...##.##...##.##...............##...##..##.##..##......##.##..",
    "##...##.##...##.##...##.##...............##...##...###...##......##..##.",
    ".#####..##...##.##...##.#######...........#####.....#....#######.##...##",
}, {{'.', 0}, {'#', 17}, {'*', 14}});

}  // namespace brelk
