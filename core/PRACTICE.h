// A practice round: one level of 98 characters made of the keys a player
// misses, played as a level of its own and paced for the player.
//
// - Its characters: composed from per-key figures (the keys to practise,
//   weighted by their misses, fill at least two thirds; keys the player
//   hits well the rest), dealt so that no key follows itself.
// - "PRACTICE.DAT" in the game folder: the round's characters in the level
//   script's form (98 characters and a line break), saved whole under the
//   folder's lock; the round reads its letter list back from it as a game
//   reads "lev1.dat", so a player can look at the round and a replay is
//   exact.
// - Its pace: the bombs in the air at once follow the speed the player
//   shows in the round (recorded speed until a few hits have been made), so
//   that each bomb is typed about halfway down its fall; a free slot is
//   refilled at once, one bomb at a time, so the bombs come as fast as the
//   player clears them; a bomb lost to the ground eases the pace by a
//   quarter. Where even two bombs in the air would fall faster than the
//   pace allows (a slow player at a fast setting), the bombs move on only
//   some frames.
//
// None of it runs in a game: with PracticeRound FALSE the game's loop takes
// its own steps only.
#pragma once

#include <cstdint>

#include "core/STATS.h"
#include "vga/DOSAPI.h"

namespace brelk {

inline constexpr int kPracticeLength = 98;  // characters of a round
inline constexpr int kPracticeReads = kPracticeLength + 1;  // and the line break
inline constexpr char kPracticeFile[] = "PRACTICE.DAT";
inline constexpr char kPracticeTempFile[] = "PRACTICE.TMP";
inline constexpr int kNoRecordedSpeed = 40;  // characters per minute, for a player with no history

// TRUE while a practice round is played.
extern BOOL PracticeRound;

// One key's figures, for composing a round: its hits and its misses (bombs
// lost, wrong presses meant for it) over the games the caller weighs.
struct PRACTICE_KEY {
  char Char;            // the key's character, upper case for letters
  std::int32_t Hits;
  std::int32_t Misses;
};

// Keys to practise (the worst by misses over chances, at most this many)
// and keys the player hits well (at least 90 %, the most hit first).
inline constexpr int kPractiseKeys = 5;
inline constexpr int kSteadyKeys = 6;
// Characters of a round given to the keys to practise when there are keys
// of both kinds; the rest go to the keys hit well.
inline constexpr int kPractiseShare = 64;

// Composes a round's 98 characters into Chars (not terminated) from Count
// keys' figures and returns the number written: 98, always (without any
// key to practise or to keep, the home row's keys). Keys not on the
// keyboard, and keys neither hit nor missed, are left out; lower-case
// letters count as their capitals. No key has more than half of the round,
// and no character follows itself.
int composepractice(const PRACTICE_KEY* Keys, int Count, char* Chars);
// The figures of the keys that counts by character (Tallies[128]: a game's,
// or the player's last lines of history summed) met, a bomb carrying them
// hit or lost, into Keys (room for 128); their misses are their bombs lost
// and the presses meant for them (strays are no key's misses). Returns how
// many.
int practicekeysof(const KEY_TALLY* Tallies, PRACTICE_KEY* Keys);
// The player's recent speed: the median of the last five of Count speeds
// (oldest first) above zero; kNoRecordedSpeed when there are none.
int recentspeed(const int* Cpm, int Count);

// Writes Chars (98) and a line break to PRACTICE.DAT, whole, under the game
// folder's lock. FALSE when it could not be saved (the old file stays).
BOOL savepractice(const char* Chars);
// The letter list of a round: PRACTICE.DAT read as a level script of one
// level (99 reads, a short file repeating its last character) when
// `FromFile` (the round's save succeeded) and it opens; otherwise Chars (98)
// and a line break. `current` at the first character, startingkills 0.
void loadpractice(const char* Chars, BOOL FromFile);

// The pace, in characters per minute: set from the recorded speed when the
// round starts, then the player's own over their last hits.
extern std::int16_t PracticePace;
inline constexpr int kSlowestPace = 10;
inline constexpr int kFastestPace = 600;
// Starts the round's pace at `Cpm` (clamped to 10..600).
void startpace(int Cpm);
// Bombs to keep in the air at the pace and the current settings (2..18).
int practicebombs();
// Whether the bombs move in this frame (always, unless the settings make
// them fall faster than the pace allows).
BOOL practicemotion();
// `Hits` bombs destroyed in this frame: the pace follows the player's speed
// over the last eight hits, timed by the time of play.
void practicehits(int Hits);
// A bomb reached the ground: the pace eases by a quarter and the speed is
// measured afresh.
void practicelost();

}  // namespace brelk
