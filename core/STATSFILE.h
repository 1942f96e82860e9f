// The player's history: "STATS.CSV" in the game folder, a heading and then
// one line for every game with play, the last 1000 games kept. It is saved
// as the hall of fame is (a new temporary file renamed over the old one,
// under the game folder's lock), and never lost: a line that is not a
// game's (damaged, or the player's own) is kept as it is and skipped when
// read; a file that cannot be read, or not to its end, is left alone and the
// game's line is not written. The line's format is formats/history_line's.
#pragma once

#include <cstdint>

#include "core/STATS.h"
#include "formats/history_line.h"

namespace brelk {

inline constexpr int kRecentGames = 10;   // games in the results screen's chart
inline constexpr int kRecentLines = 10;   // lines behind a practice round's keys
inline constexpr int kRecentSpeeds = 5;   // lines behind the player's recent speed
inline constexpr long kKeptGames = 1000;  // games the file keeps
inline constexpr int kStatsLineSize = static_cast<int>(formats::kHistoryLineSize);

// The heading, the file's first line.
inline constexpr const char* kStatsHeading = formats::kHistoryHeading;

// The characters per minute of the player's last games, oldest first, this
// game (or practice round) last: RecentGames of them (1..10), filled by
// SaveStats. Practice rounds of the file are left out: the chart is of
// games. A figure read from the file is at most formats::kLargestFigure.
extern int RecentCpm[kRecentGames];
extern int RecentGames;
// What a practice round is made of, filled by SaveStats from the player's
// last lines of the history, games and rounds alike, this one's the last:
// - each character's counts over the last ten lines, summed (a letter
//   under its capital; each count stops at its largest);
// - the characters per minute of the last five lines, oldest first
//   (RecentSpeedCount of them, 1..5).
// Where the file could not be read, this game's alone.
extern KEY_TALLY RecentKeys[128];
extern int RecentSpeeds[kRecentSpeeds];
extern int RecentSpeedCount;

// The game's line (without its line end) for `S`, the final `Score` and the
// date and time "YYYY-MM-DD HH:MM:SS" of its end, into `Line`.
void formatstatsline(const GAME_STATS* S, std::int32_t Score, const char* Date, char (&Line)[kStatsLineSize]);
// The chars_per_minute of a line of the file (without its line end), or -1
// when it is not a game's line.
int statslinecpm(const char* Line);
// Appends this game's line to the file (the heading first if there is no
// file), drops the oldest games beyond 1000 and fills RecentCpm (with this
// game alone when the file could not be read). TRUE when the line was kept,
// FALSE when the file could not be read or written and stays as it was.
BOOL SaveStats(std::int32_t Score);

}  // namespace brelk
