// The status panel's headings, digits and the game-over banner.
#pragma once

#include "assets/LINEART.h"

namespace brelk {

// Headings: gold strokes (entry 17) on transparent pixels.
extern LinearArt<23, 7> SCORE_HEADING;    // "Score"
extern LinearArt<14, 7> KILLS_HEADING;    // "Hits"
extern LinearArt<22, 7> LEVEL_HEADING;    // "Level"
extern LinearArt<28, 7> SHIELDS_HEADING;  // "Shields"
extern LinearArt<33, 7> PRACTICE_HEADING; // "Practice", a practice round's in place of the level's
// The panel's colour (entry 6), opaque, a multiple of four wide as an
// opaque planar blit needs: covers the level heading and number.
extern LinearArt<48, 8> PANEL_BOX;

// Digits 0..9: strokes in entry 1 on the panel colour (entry 6), every pixel
// opaque, the bottom row all background.
extern LinearArt<4, 8> SCORE_0;
extern LinearArt<4, 8> SCORE_1;
extern LinearArt<4, 8> SCORE_2;
extern LinearArt<4, 8> SCORE_3;
extern LinearArt<4, 8> SCORE_4;
extern LinearArt<4, 8> SCORE_5;
extern LinearArt<4, 8> SCORE_6;
extern LinearArt<4, 8> SCORE_7;
extern LinearArt<4, 8> SCORE_8;
extern LinearArt<4, 8> SCORE_9;

// "GAME OVER" in gold (entry 17), one pixel in entry 14, transparent elsewhere.
extern LinearArt<72, 7> GAME_OVER;

}  // namespace brelk
