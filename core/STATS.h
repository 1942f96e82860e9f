// The tutor's counts of one game: for each character of the keyboard, the
// bombs hit, the wrong keys typed and the bombs lost to the ground; the time
// of play; and the figures a player reads from them (characters and words
// per minute, accuracy). Counting is native code beside the game's own: it
// costs the PC no time and changes nothing the game does.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// One character's counts in a game.
// Each count stops at its largest (kLargestCount) instead of wrapping.
// A press that destroyed no bomb counts once: as meant for the bomb it most
// likely aimed at (a key next to the one pressed, see meantfor), else as a
// stray of the key pressed.
struct KEY_TALLY {
  std::int32_t hits;   // bombs carrying it destroyed
  std::int32_t wrong;  // presses of it that destroyed no bomb and were meant for none (strays)
  std::int32_t lost;   // bombs carrying it that reached the ground
  std::int32_t meant;  // presses near it that destroyed no bomb while a bomb carrying it fell
};
inline constexpr std::int32_t kLargestCount = 2147483647;

// The counts of one game. Letters count under their upper case.
struct GAME_STATS {
  KEY_TALLY keys[128];     // by character code, 33..126
  std::int32_t hits;       // the totals of the tallies, stopping at their largest too
  std::int32_t wrong;      // every press that destroyed no bomb: strays and meant ones
  std::int32_t lost;
  std::int32_t retraces;   // the time of play, in vertical retraces of the playfield's mode
  std::int16_t firstlevel; // the levels played, first and last
  std::int16_t lastlevel;
};

extern GAME_STATS Stats;
// TRUE while the player is in play: from the start prompt's answer to the
// level's end, and again from the between-level prompt's answer; never at a
// prompt nor once the game is lost. The retrace interrupt counts the time.
extern BOOL InPlay;

// The playfield's mode: the dot clock its mode set selects (clock 0 of the
// miscellaneous output register, 25.175 MHz), and the dot clocks of one of
// its frames as SetModeX programs them (vga/SETMODEX's ModeXParams: the
// vertical total with its overflow bits; the horizontal total left as the
// BIOS's mode 13h set it): 800 x 527.
inline constexpr long kPixelClockHz = 25175000L;
long frameclocks();

// All counts zero, the levels those of a game starting at `FromLevel`.
void resetstats(std::int16_t FromLevel);
// A key of character code `Char` (letters folded already) pressed in play:
// it destroyed a bomb or, for 33..126, is a wrong key, counted against
// `Meant` (the character of the bomb it was most likely meant for) or, with
// `Meant` 0, against `Char` as a stray. Other codes (Space, Enter, Escape,
// function and cursor keys) are not counted.
void countkey(char Char, BOOL Hit, char Meant);
// Whether a wrong press of `Pressed` may have been meant for a bomb
// carrying `Target`: the two are on one key (';' for ':'), or on keys next
// to each other, side by side in a row or touching in the row above or
// below (formats/keyboard's rows, staggered as a keyboard's are). Letters
// are their capitals.
BOOL nextkeys(char Pressed, char Target);
// A bomb carrying `Char` reached the ground in play.
void countlost(char Char);
// The level now played, for the last level played.
void countlevel(std::int16_t Level);

// Retraces since the last flip at which the frame was not ready: a frame
// loop that stands still (the PC's Pause key holds the program while the
// retrace interrupt runs on) is no play once there are more of them than
// kStalledPlay.
extern std::int16_t StalledRetraces;
inline constexpr std::int16_t kStalledPlay = 6;  // a tenth of a second
// At every retrace (the retrace interrupt), while in play: one more of the
// time of play. The retraces at which the frame was not ready are held back
// until the frame loop goes on: a slow frame's (up to kStalledPlay of them)
// are play, a standstill's (more) are none of it, so a pause adds nothing.
void countretrace();

// Whether the player typed in the game: a key of a character pressed in
// play, a hit or a wrong key. A game without is no game of the history and
// has no results screen.
BOOL hadplay(const GAME_STATS* S);
// The time of play in tenths of a second, rounded.
long playtenths(const GAME_STATS* S);
// Hits per minute of play, rounded; 0 without play.
int charsperminute(const GAME_STATS* S);
// Characters per minute / 5, rounded.
int wordsperminute(const GAME_STATS* S);
// hits / (hits + misses) in whole percent, rounded down (100 only when
// nothing was missed); 100 when neither.
int accuracypercent(long long Hits, long long Misses);
// The game's accuracy: hits against hits, wrong keys and bombs lost.
int gameaccuracy(const GAME_STATS* S);

}  // namespace brelk
