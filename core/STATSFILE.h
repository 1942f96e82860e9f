// The player's history: "STATS.CSV" in the game folder, a heading and then
// one line for every game with play, the last 1000 games kept. It is saved
// as the hall of fame is (a new temporary file renamed over the old one,
// under the game folder's lock), and never lost: a line that is not a
// game's (damaged, or the player's own) is kept as it is and skipped when
// read; a file that cannot be read is left alone and the game's line is not
// written.
#pragma once

#include <cstdint>

#include "core/STATS.h"

namespace brelk {

inline constexpr int kRecentGames = 10;   // games in the results screen's chart
inline constexpr long kKeptGames = 1000;  // games the file keeps
inline constexpr int kStatsLineSize = 2048;

// The heading, the file's first line.
extern const char kStatsHeading[];

// The characters per minute of the player's last games, oldest first, this
// game last: RecentGames of them (1..10), filled by SaveStats.
extern int RecentCpm[kRecentGames];
extern int RecentGames;

// The game's line (without its line end) for `S`, the final `Score` and the
// date and time "YYYY-MM-DD HH:MM:SS" of its end, into `Line` (at least
// kStatsLineSize bytes):
//   date,first_level,last_level,score,hits,wrong_keys,bombs_lost,
//   play_seconds,chars_per_minute,accuracy_percent,keys
// keys: "C=hits/wrong/lost" for each character with a count, in keyboard
// order, separated by blanks, the field quoted as CSV has it.
void formatstatsline(const GAME_STATS* S, std::int32_t Score, const char* Date, char* Line);
// The chars_per_minute of a line of the file (without its line end), or -1
// when it is not a game's line.
int statslinecpm(const char* Line);
// Appends this game's line to the file (the heading first if there is no
// file), drops the oldest games beyond 1000 and fills RecentCpm.
void SaveStats(std::int32_t Score);

}  // namespace brelk
