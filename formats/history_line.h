// The history file STATS.CSV, one line at a time: its heading, a game's line
// written from the game's figures, a line read back, and the rounding of the
// figures written in it. The game writes the file and reads its last games
// back for the results screen; the --stats report reads it whole. Both go
// through this one writer and this one reader.
//
// A game's line (CR LF ends it in the file; a lone LF is taken too):
//
//   date,first_level,last_level,score,hits,wrong_keys,bombs_lost,
//   play_seconds,chars_per_minute,accuracy_percent,keys
//
// date "YYYY-MM-DD HH:MM:SS"; play_seconds with one decimal ("24.6"); the
// other figures whole numbers; keys "C=hits/wrong/lost/meant" for every key
// legend with a count, in keyboard order, separated by blanks: the bombs
// carrying C destroyed, the presses of C that destroyed nothing and were
// meant for no bomb near it on the keyboard (strays), the bombs carrying C
// lost to the ground, and the presses of a key next to C that destroyed
// nothing while a bomb carrying C fell (meant for C). Lines written before
// the fourth figure was kept have three ("C=hits/wrong/lost"): there every
// wrong press of C counts as a stray of C. A field holding ',' or '"' is
// quoted with '"', a '"' in it doubled.
//
// accuracy_percent is written as accuracy_percent() makes it from the line's
// hits, wrong keys and bombs lost; older lines hold it as hits against hits
// and wrong keys, so a reader takes the figure from the counts
// (line_accuracy()), never from that field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/keyboard.h"

namespace formats {

// The largest figure a line holds: the largest count the game keeps (a
// 32-bit tally). A figure read from a file is clamped to 0..this, so that
// everything made of it (sums over games, percentages, a chart's bars) is
// computed in 64 bits without overflow.
inline constexpr std::int64_t kLargestFigure = 2147483647;

inline constexpr char kHistoryHeading[] =
    "date,first_level,last_level,score,hits,wrong_keys,bombs_lost,play_seconds,chars_per_minute,"
    "accuracy_percent,keys";

struct KeyFigures {
  std::int64_t hits = 0;   // bombs carrying it destroyed
  std::int64_t wrong = 0;  // presses of it that destroyed no bomb
  std::int64_t lost = 0;   // bombs carrying it that reached the ground
  std::int64_t meant = 0;  // wrong presses of a key next to it while its bomb fell
};

// One game's line.
struct HistoryGame {
  char date[20] = {};  // "YYYY-MM-DD HH:MM:SS"
  std::int64_t first_level = 0;
  std::int64_t last_level = 0;
  std::int64_t score = 0;
  std::int64_t hits = 0;
  std::int64_t wrong = 0;
  std::int64_t lost = 0;
  std::int64_t play_tenths = 0;  // play_seconds in tenths
  std::int64_t cpm = 0;
  std::int64_t accuracy = 0;
  KeyFigures keys[128] = {};  // by character code, 33..126; a letter under its capital
};

namespace detail {
inline constexpr std::size_t kFigureDigits = 10;  // kLargestFigure's
// A key's entry at its longest: its legend, "=", four figures, three '/';
// the legend '"' is written twice.
inline constexpr std::size_t kLongestKeyEntry = 1 + 1 + 4 * kFigureDigits + 3;
}  // namespace detail

// The longest line the writer can make, with every figure at its largest
// and every key legend in it; a longer line is no game's.
inline constexpr std::size_t kHistoryLineLongest =
    19                                       // the date
    + 10                                     // the commas between eleven fields
    + 6 * detail::kFigureDigits              // levels, score, hits, wrong keys, bombs lost
    + (detail::kFigureDigits - 1) + 2        // play seconds: the tenths with a point
    + 2 * detail::kFigureDigits              // chars per minute, accuracy
    + 2                                      // the keys field's quotes
    + kKeyboardLegends * detail::kLongestKeyEntry + 1  // the entries, '"' doubled
    + (kKeyboardLegends - 1);                          // the blanks between them
// A buffer for any line the writer makes, its NUL included.
inline constexpr std::size_t kHistoryLineSize = kHistoryLineLongest + 1;
static_assert(kHistoryLineLongest == 3250, "README.md names the longest line");

// Writes `game`'s line (without its line end) into `line`, NUL-terminated;
// every figure is clamped to 0..kLargestFigure and the date is written as
// given (up to 19 characters). Returns its length.
std::size_t write_history_line(const HistoryGame& game, char (&line)[kHistoryLineSize]);

// Reads a line (without its line end) into `game`. False, with `game` left
// as it may be, when it is not a game's line: not exactly eleven fields, a
// date of another shape, a figure not all digits, play seconds without one
// decimal, a NUL, or longer than kHistoryLineLongest. Figures beyond
// kLargestFigure read as kLargestFigure. In the keys field an entry that is
// not "C=h/w/l" or "C=h/w/l/m" for C in 33..126 is skipped (a missing m
// reads as 0); a small letter counts under its capital, and an entry of a
// key seen before adds to it.
bool read_history_line(std::string_view line, HistoryGame& game);

// ---- The figures' rounding ----

// N / D to the nearest whole number, halves up (N >= 0, D > 0).
constexpr std::int64_t rounded(std::int64_t n, std::int64_t d) { return n / d + (n % d >= d - n % d ? 1 : 0); }
// The time of play in tenths of a second, from `clocks` of a clock of
// `clock_hz` (at most 50 MHz), rounded.
std::int64_t play_tenths(std::int64_t clocks, std::int64_t clock_hz);
// Hits per minute of play, rounded; 0 without play.
std::int64_t chars_per_minute(std::int64_t hits, std::int64_t clocks, std::int64_t clock_hz);
// Characters per minute / 5, rounded.
std::int64_t words_per_minute(std::int64_t cpm);
// hits / (hits + misses) in whole percent, rounded down, so that 100 is
// only a perfect figure; 100 when neither.
std::int64_t accuracy_percent(std::int64_t hits, std::int64_t misses);
// A game's accuracy from its counts: hits against hits, wrong keys and
// bombs lost (what accuracy_percent holds in the lines written now).
std::int64_t line_accuracy(const HistoryGame& game);
// Whether a line is a practice round's: it played no level of the script
// (first_level and last_level 0).
constexpr bool is_practice_round(const HistoryGame& game) { return game.first_level == 0 && game.last_level == 0; }

}  // namespace formats
