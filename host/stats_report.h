// `brelk-attack --stats`: the player's progress read from the history file
// the game keeps in its game folder (STATS.CSV), printed as text.
//
// The file's lines are read by the game's own reader (formats/history_line):
// a line counts as a game's when the game itself would count it; any other
// line (the heading, a damaged line, the player's own notes) is skipped.
//
// The file is read block by block and line by line, keeping only the games
// the report shows, so its size costs no memory. Nothing of its text but
// parsed numbers, the date's digits and the keyboard's own characters is
// ever printed.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "formats/history_line.h"
#include "host/options.h"

namespace host {

// A line of more bytes than this (its CR included) is no game's line.
inline constexpr std::size_t kStatsMaxLine = formats::kHistoryLineLongest + 1;
inline constexpr std::size_t kStatsTableGames = 20;    // games in the table
inline constexpr std::size_t kStatsTrendGames = 5;     // games at each end of the trend
inline constexpr std::size_t kStatsKeyboardGames = 10;  // games behind the keyboard's figures

using KeyCounts = formats::KeyFigures;
// One game's line of the file; its figures are at most formats::kLargestFigure.
using StatsGame = formats::HistoryGame;

// The game of one line (without its line end), or nothing if it is not one.
std::optional<StatsGame> parse_stats_line(std::string_view line);

// What the report needs of a whole history, gathered a game at a time.
// Practice rounds' lines (formats::is_practice_round) are in the table and
// the keyboard's figures; the trend compares games only.
struct StatsHistory {
  std::int64_t games = 0;               // lines in the file, rounds among them
  std::int64_t trend_games = 0;         // of them games, not rounds
  std::vector<StatsGame> first;         // the first kStatsTrendGames games
  std::deque<StatsGame> last;           // the last kStatsTrendGames games
  std::deque<StatsGame> recent;         // the last kStatsTableGames lines, oldest first

  void add(StatsGame game);
};

struct StatsRead {
  StatsHistory history;
  std::string error;  // set when the file exists but cannot be read
};

// Reads `file`; a file that does not exist is an empty history. A FIFO, a
// device or a folder at that name cannot be read.
StatsRead read_stats_file(const std::filesystem::path& file);

// The report of `history` (no games: "no games played yet"), the keyboard's
// figures in colour when `colour`.
std::string format_stats_report(const StatsHistory& history, bool colour);

// Whether the report on standard output is coloured: it is a terminal,
// TERM is set and not "dumb", and NO_COLOR is not set.
bool stats_colour_wanted();

// --stats: reads the game folder's STATS.CSV (--dir's, else the default
// folder, which is not created) and prints the report to `out`. Returns 0,
// 1 when the file cannot be read (one line on `err`) or 2 when the folder
// named by --dir is unusable.
int run_stats_report(const Options& options, std::ostream& out, std::ostream& err, bool colour);

}  // namespace host
