#include "panel/READOUTS.h"

#include <cstdio>

#include "assets/READOUTS.h"
#include "panel/GAMEPAL.h"
#include "playfield/TILEMAP.h"
#include "vga/DOSAPI.h"

namespace brelk {

using dos::delay;

PLANAR_BITMAP* numbers[10];

namespace {

constexpr int kDigitPitch = 5;  // 4 pixels and one column of background

// Draws a heading or banner converted on the spot, transparent.
void DrawOnce(LINEAR_BITMAP* Art, int x, int y, std::uint16_t Offset) {
  PLANAR_BITMAP* Planar = LinearToPlanar(Art);
  BltPlanar(Planar, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), Offset);
  farfree(Planar);
}

// Draws Value in decimal from (x, y) of the status area, filled on the left
// with zeros up to MinDigits. Each digit is drawn opaque over the old one.
void DrawNumber(std::int32_t Value, int MinDigits, int x, int y) {
  // The values are never negative; a negative one would show as zeros.
  char Text[12];
  const int n = std::snprintf(Text, sizeof Text, "%ld", static_cast<long>(Value < 0 ? 0 : Value));
  for (int i = n; i < MinDigits; ++i, x += kDigitPitch) {
    BltPlanarNoTransparent(numbers[0], static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
  }
  for (int i = 0; i < n; ++i, x += kDigitPitch) {
    BltPlanarNoTransparent(numbers[Text[i] - '0'], static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
  }
}

}  // namespace

void DrawHeaders() {
  GoldEntry(p, 17);
  DrawOnce(SCORE_HEADING, 3, 40, 0);
  DrawOnce(KILLS_HEADING, 60, 40, 0);
  DrawOnce(LEVEL_HEADING, 254, 36, 0);
  DrawOnce(SHIELDS_HEADING, 254, 46, 0);
}

PLANAR_BITMAP* AssignNumbers(int i) {
  switch (i) {
    case 0: return LinearToPlanar(SCORE_0);
    case 1: return LinearToPlanar(SCORE_1);
    case 2: return LinearToPlanar(SCORE_2);
    case 3: return LinearToPlanar(SCORE_3);
    case 4: return LinearToPlanar(SCORE_4);
    case 5: return LinearToPlanar(SCORE_5);
    case 6: return LinearToPlanar(SCORE_6);
    case 7: return LinearToPlanar(SCORE_7);
    case 8: return LinearToPlanar(SCORE_8);
    default: return LinearToPlanar(SCORE_9);
  }
}

void DrawScore(std::int32_t score) { DrawNumber(score, 8, 3, 49); }

void DrawKills(int kills) { DrawNumber(kills, 5, 60, 49); }

void DrawLevelNumber(int level) { DrawNumber(level, 2, 290, 36); }

void DrawShieldsLeft(int shields) { DrawNumber(shields, 2, 290, 46); }

void DrawPracticeHeading() {
  // The level heading and its two digits go under a box of the panel's
  // colour first.
  PLANAR_BITMAP* Box = LinearToPlanar(PANEL_BOX);
  BltPlanarNoTransparent(Box, 254, 36, 0);
  farfree(Box);
  DrawOnce(PRACTICE_HEADING, 254, 36, 0);
}

void gameover() {
  PLANAR_BITMAP* Banner = LinearToPlanar(GAME_OVER);
  // On both pages, so that it shows whichever one is on screen.
  BltPlanar(Banner, 124, 100, PageOffset[0]);
  BltPlanar(Banner, 124, 100, PageOffset[1]);
  delay(2500);
  farfree(Banner);
}

}  // namespace brelk
