// The game's program-wide variables: page state, game state, settings and the
// 18 bomb slots. They are shared by the game loop, its retrace interrupt, the
// playfield and the status panel, so they are declared in one place. Each
// module that owns a variable's behaviour says so in its own header; the
// definitions live in GAMEVARS.cpp.
#pragma once

#include <cstdint>

#include "vga/BITBLT.h"
#include "vga/DOSAPI.h"

namespace brelk {

// Number of bomb slots and of display pages.
inline constexpr int kSlots = 18;
inline constexpr int kPages = 2;

// One bomb slot. `active`: 5 = live bomb; 4, 3, 2, 1 = exploding (explosion
// frames left); 0 = free. The last three fields are not used by the game.
struct LETTER {
  char ch;
  std::int16_t active;
  std::int16_t scanvalue;
  std::int16_t asciivalue;
  std::int16_t numberonlevel;
};

// The slots and their per-slot arrays (bomb waves, motion, drawing, erasing).
extern LETTER letters[kSlots];
extern std::int16_t x[kSlots];
extern std::int16_t y[kSlots];
extern std::int16_t vy[kSlots];
extern std::int16_t erasebomb[kSlots];               // 1 = explosion ended, slot to be released
extern PLANAR_BITMAP* PlanarLetterBitmap[kSlots];   // each slot's plate, owned by the slot
// Indexed [slot][page]: where the slot was last drawn on that page, and
// whether that drawing still has to be erased from it.
extern std::int16_t OldX[kSlots][kPages];
extern std::int16_t OldY[kSlots][kPages];
extern BOOL Erase[kSlots][kPages];
// The bomb body; its size and hot spot are the box every slot erases.
extern PLANAR_BITMAP* PlanarBallBitmap;

// Page state and frame pacing (the game loop and its retrace interrupt).
extern std::int16_t HiddenPage;    // 0 or 1: the page being drawn
extern BOOL FrameReady;            // TRUE from a finished frame until it is shown
extern std::int16_t RetraceCount;  // retraces still to pass before the next flip

// Game state.
extern std::int16_t level;
extern std::int32_t score;
extern std::int16_t kills;
extern std::int16_t killed;
extern std::int16_t shields;
extern BOOL GameOver;
extern char key;  // the last key read
extern std::int32_t levelstartscore;
extern std::int16_t levelstartkills;
extern std::int16_t shieldslevelstart;
extern std::int16_t levelstartkilled;  // ground hits at the level's start, restored on a repeat
extern std::int16_t waiting;   // characters of the level not yet dealt
extern std::int16_t num_done;  // explosions ended since the last deal
extern BOOL AllGreen;
extern BOOL done;
extern BOOL finished;

// Settings, kept for the whole run.
extern std::int16_t frame_skip;  // 0..3, extra retraces per frame
extern std::int16_t v;           // sprite speed: 1 slow, 2 fast
extern BOOL SlowSprites;
extern BOOL SoundOn;
extern BOOL ShowLetters;
// The results screen after a game with play (SETTINGS.DAT results_screen;
// on unless set off). Off, a game ends as it always has.
extern BOOL ResultsScreen;

}  // namespace brelk
