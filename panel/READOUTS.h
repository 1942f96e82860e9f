// The status panel's readouts: the four gold headings, the score, hits,
// level and shields numbers built from ten digit bitmaps, and the game-over
// banner on the playfield. The panel lives at video-memory address 0 (shown
// by the split screen); it neither scrolls nor flips, so each readout is
// drawn once per change, opaque over the old one.
//
//   readout  heading at  number at  digits
//   score    (3, 40)     (3, 49)    8, leading zeros (more if the score needs them)
//   hits     (60, 40)    (60, 49)   5, leading zeros
//   level    (254, 36)   (290, 36)  2, one leading zero below 10
//   shields  (254, 46)   (290, 46)  2, one leading zero below 10
#pragma once

#include <cstdint>

#include "vga/BITBLT.h"

namespace brelk {

// The planar digit bitmaps 0..9, made at the start of each game by the game
// loop with AssignNumbers and released by it at the end.
extern PLANAR_BITMAP* numbers[10];

// Sets entry 17 to gold, then draws the four headings.
void DrawHeaders();
// A newly allocated planar copy of digit bitmap i (0..9); the caller owns it.
PLANAR_BITMAP* AssignNumbers(int i);
void DrawScore(std::int32_t score);
void DrawKills(int kills);
void DrawLevelNumber(int level);
void DrawShieldsLeft(int shields);
// A practice round's readout in place of the level's: the heading
// "Practice" over the level heading and number, on the panel's colour.
void DrawPracticeHeading();
// Draws GAME OVER at (124, 100) on both pages at their current PageOffset
// and waits 2500 ms.
void gameover();

}  // namespace brelk
