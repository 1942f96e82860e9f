// The hall of fame: the ten best scores with their players' names, kept in
// memory and in the text file "HI_SCORE.DAT" of the game folder, shown on
// its own screen and entered after a game.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// One entry: the player's name (at most 20 characters, Text[20] always NUL)
// and the score.
struct HIGH_SCORE {
  char Text[21];
  std::int32_t Score;
};

inline constexpr int kHighScores = 10;

// The table, entry 0 the best; scores in non-increasing order.
extern HIGH_SCORE HighScore[kHighScores];

// Sets the ten entries to the table the game comes with.
void DefaultHighScores();
// Fills the table from "HI_SCORE.DAT"; a missing file, a missing line or a
// line that does not read as a 20-character name and a 32-bit score gives
// the default table.
void LoadHighScores();
// Writes the table to "HI_SCORE.DAT", one "%-20s %ld" line per entry, by way
// of a temporary file beside it that replaces it whole. Under the game
// folder's lock it first reads the file again and enters the score that
// NewHighScore entered since the last load into the table as it stands, so
// that a save by another copy of the game meanwhile keeps its entry.
void SaveHighScores();
// Draws the title and the ten entries on the current 320x200 screen.
void DisplayHighScores();
// The hall-of-fame screen: the table on a new backdrop, faded in; one key
// fades it out and returns with the palette black.
void DisplayHighScoreScreen();
// TRUE when the name entry follows the results screen: the keys waiting as
// it opens (a player still typing as the game ended) are thrown away first,
// so that they do not become the name.
extern BOOL ClearKeysBeforeName;
// A score above the tenth entry's is inserted below every entry that is at
// least as high, and the player types its name on the table's screen.
void NewHighScore(std::int32_t NewScore);

}  // namespace brelk
