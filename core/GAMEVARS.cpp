/*
 * Defines the state shared by the frame loop and the retrace interrupt, with the values it holds
 * before the first game.
 */
#include "core/GAMEVARS.h"

namespace brelk {

LETTER letters[kSlots];
std::int16_t x[kSlots];
std::int16_t y[kSlots];
std::int16_t vy[kSlots];
std::int16_t erasebomb[kSlots];
PLANAR_BITMAP* PlanarLetterBitmap[kSlots];
std::int16_t OldX[kSlots][kPages];
std::int16_t OldY[kSlots][kPages];
BOOL Erase[kSlots][kPages];
PLANAR_BITMAP* PlanarBallBitmap = nullptr;

std::int16_t HiddenPage = 0;
// Set by playframe and cleared by RetraceProc after the flip; drawing must wait while it is TRUE,
// because HiddenPage has not switched yet.
BOOL FrameReady = FALSE;
std::int16_t RetraceCount = 0;

std::int16_t level = 1;
std::int32_t score = 0;
std::int16_t kills = 0;
// Counts with kills towards the level's end: a game begun at level 3 has startingkills 196, so 98
// kills and ground hits together reach 3 * 98 = 294.
std::int16_t killed = 0;
std::int16_t shields = 10;
BOOL GameOver = FALSE;
char key = 0;
std::int32_t levelstartscore = 0;
std::int16_t levelstartkills = 0;
std::int16_t shieldslevelstart = 10;
std::int16_t levelstartkilled = 0;
std::int16_t waiting = 0;
std::int16_t num_done = 0;
BOOL AllGreen = TRUE;
BOOL done = FALSE;
BOOL finished = FALSE;

std::int16_t frame_skip = 2;
std::int16_t v = 1;
BOOL SlowSprites = TRUE;
BOOL SoundOn = TRUE;
BOOL ShowLetters = TRUE;
BOOL ResultsScreen = TRUE;

}  // namespace brelk
