/*
 * Converts between a game's figures and its comma-separated history line, and computes the figures
 * derived from its counts. The writer appends each piece through one moving cursor that does no
 * bounds checks, relying on a buffer sized for the longest possible line. The reader first splits
 * the line into unquoted fields, then checks and converts them, and finally sums the key entries.
 * Both directions hold figures to 0..kLargestFigure, which keeps the 64-bit arithmetic on them
 * from overflowing.
 */
#include "formats/history_line.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace formats {

namespace {

// Field positions count from 0, the date being field 0.
constexpr int kFields = 11;
constexpr int kPlayField = 7;
constexpr int kKeysField = 10;

std::int64_t clamped(std::int64_t value) { return std::clamp<std::int64_t>(value, 0, kLargestFigure); }

// Appends to a line whose room was counted by kHistoryLineLongest.
struct LineOut {
  char* at;
  void text(std::string_view s) {
    std::memcpy(at, s.data(), s.size());
    at += s.size();
  }
  void put(char c) { *at++ = c; }
  void number(std::int64_t value) {
    // Clamping first guarantees at most ten digits and no sign, so to_chars always has room and
    // its error code needs no check.
    at = std::to_chars(at, at + detail::kFigureDigits, clamped(value)).ptr;
  }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole number of digits only, at least one; beyond kLargestFigure it
// reads as kLargestFigure.
bool read_figure(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  std::int64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return false;
    // Capping after every digit keeps the next multiplication by ten within 64 bits, however long
    // the run of digits is.
    value = std::min(value * 10 + (c - '0'), kLargestFigure);
  }
  out = value;
  return true;
}

// "YYYY-MM-DD HH:MM:SS", digits where the shape has them.
bool is_date(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == 'd' ? !is_digit(text[i]) : text[i] != kShape[i]) return false;
  return true;
}

// Seconds with one decimal ("24.6"), in tenths.
bool read_tenths(std::string_view text, std::int64_t& out) {
  const std::size_t point = text.find('.');
  // The point must be the last character but one: in "24.6" it is at 2 and the size is 4. ".6"
  // fails below, since its whole part is empty.
  if (point == std::string_view::npos || point + 2 != text.size() || !is_digit(text.back())) return false;
  std::int64_t whole = 0;
  if (!read_figure(text.substr(0, point), whole)) return false;
  out = clamped(whole * 10 + (text.back() - '0'));
  return true;
}

// The keys field: "C=hits/wrong/lost" or "C=hits/wrong/lost/meant"
// entries separated by blanks.
void read_keys(std::string_view text, KeyFigures (&keys)[128]) {
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view entry = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    // The shortest entry, "A=0/0/0", has 7 characters. Testing position 1 rather than searching
    // for '=' lets '=' itself be a legend, as in "==1/0/0".
    if (entry.size() < 7 || entry[1] != '=') continue;
    int code = static_cast<unsigned char>(entry[0]);
    if (code < 33 || code > 126) continue;
    if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
    // Three or four figures, one '/' between each two.
    std::string_view counts = entry.substr(2);
    std::int64_t figure[4] = {};
    int n = 0;
    bool good = true;
    while (good) {
      const std::size_t slash = counts.find('/');
      // A fifth figure fails on n < 4 before figure[n] is touched. "3/1/0" leaves n at 3 and the
      // fourth figure at 0.
      good = n < 4 && read_figure(counts.substr(0, slash), figure[n]);
      ++n;
      if (slash == std::string_view::npos) break;
      counts = counts.substr(slash + 1);
    }
    if (!good || n < 3) continue;
    const KeyFigures k{figure[0], figure[1], figure[2], figure[3]};
    KeyFigures& sum = keys[code];
    sum.hits = clamped(sum.hits + k.hits);
    sum.wrong = clamped(sum.wrong + k.wrong);
    sum.lost = clamped(sum.lost + k.lost);
    sum.meant = clamped(sum.meant + k.meant);
  }
}

}  // namespace

std::size_t write_history_line(const HistoryGame& game, char (&line)[kHistoryLineSize]) {
  LineOut out{line};
  // The bound of 19 stops the scan even if the date has no terminator.
  out.text(std::string_view(game.date, strnlen(game.date, sizeof game.date - 1)));
  for (std::int64_t figure : {game.first_level, game.last_level, game.score, game.hits, game.wrong, game.lost}) {
    out.put(',');
    out.number(figure);
  }
  // 246 tenths are written as "24", a point and "6".
  const std::int64_t tenths = clamped(game.play_tenths);
  out.put(',');
  out.number(tenths / 10);
  out.put('.');
  out.put(static_cast<char>('0' + tenths % 10));
  for (std::int64_t figure : {game.cpm, game.accuracy}) {
    out.put(',');
    out.number(figure);
  }
  out.put(',');
  auto counted = [&](char c) {
    const KeyFigures& k = game.keys[static_cast<unsigned char>(c)];
    return clamped(k.hits) > 0 || clamped(k.wrong) > 0 || clamped(k.lost) > 0 || clamped(k.meant) > 0;
  };
  // Only these two legends can bring a comma or a quote into the field; everything else in it is
  // digits, '=', '/', blanks and other legends.
  const bool quoted = counted(',') || counted('"');
  if (quoted) out.put('"');
  bool first = true;
  // The table's extra last element is zero and ends this loop.
  for (const char* c = kKeyboardOrder.data(); *c; ++c) {
    if (!counted(*c)) continue;
    const KeyFigures& k = game.keys[static_cast<unsigned char>(*c)];
    if (!first) out.put(' ');
    first = false;
    out.text(*c == '"' ? "\"\"" : std::string_view(c, 1));
    out.put('=');
    out.number(k.hits);
    out.put('/');
    out.number(k.wrong);
    out.put('/');
    out.number(k.lost);
    out.put('/');
    out.number(k.meant);
  }
  if (quoted) out.put('"');
  *out.at = '\0';
  return static_cast<std::size_t>(out.at - line);
}

bool read_history_line(std::string_view line, HistoryGame& game) {
  // The length check is also what makes the buffer below large enough: each character stored uses
  // up at least one of the line.
  if (line.size() > kHistoryLineLongest || line.find('\0') != std::string_view::npos) return false;
  // The fields, a quoted one with its doubled quotes made one, side by side
  // in one buffer: none is longer than the line.
  char text[kHistoryLineSize];
  std::string_view field[kFields];
  std::size_t at = 0, used = 0;
  for (int n = 0; n < kFields; ++n) {
    const std::size_t start = used;
    if (at < line.size() && line[at] == '"') {
      ++at;
      for (;;) {
        if (at >= line.size()) return false;  // no closing quote
        if (line[at] == '"') {
          // Two quotes together stand for one in the text; a single one closes the field.
          if (at + 1 < line.size() && line[at + 1] == '"') {
            text[used++] = '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        text[used++] = line[at++];
      }
    } else {
      while (at < line.size() && line[at] != ',') {
        if (line[at] == '"') return false;
        text[used++] = line[at++];
      }
    }
    field[n] = std::string_view(text + start, used - start);
    // The last field must end the line and the others must meet a comma, so text after a closing
    // quote is refused. An empty keys field passes, as for a game without counts.
    if (n + 1 == kFields) {
      if (at != line.size()) return false;
    } else {
      if (at >= line.size() || line[at] != ',') return false;
      ++at;
    }
  }
  if (!is_date(field[0]) || !read_tenths(field[kPlayField], game.play_tenths)) return false;
  // Entry i takes field i + 1; the null one is play seconds, already read as tenths above.
  std::int64_t* const figures[] = {&game.first_level, &game.last_level, &game.score, &game.hits, &game.wrong,
                                   &game.lost,        nullptr,          &game.cpm,   &game.accuracy};
  for (int i = 0; i < 9; ++i)
    if (figures[i] && !read_figure(field[i + 1], *figures[i])) return false;
  // The shape check fixed the size at 19, which leaves room for the terminator.
  std::memcpy(game.date, field[0].data(), field[0].size());
  game.date[field[0].size()] = '\0';
  // read_keys adds to what is there, so counts from an earlier use of the same object must be
  // cleared first.
  for (KeyFigures& k : game.keys) k = {};
  read_keys(field[kKeysField], game.keys);
  return true;
}

std::int64_t play_tenths(std::int64_t clocks, std::int64_t clock_hz) {
  if (clocks <= 0 || clock_hz <= 0) return 0;
  // Whole seconds and the remainder are scaled apart, so the full clock count is never multiplied
  // by ten before dividing. 2465 clocks at 100 Hz give 240 + rounded(650, 100) = 247.
  return clamped(clocks / clock_hz * 10 + rounded(clocks % clock_hz * 10, clock_hz));
}

std::int64_t chars_per_minute(std::int64_t hits, std::int64_t clocks, std::int64_t clock_hz) {
  if (clocks <= 0 || clock_hz <= 0) return 0;
  // hits / (clocks / clock rate) * 60
  return clamped(rounded(clamped(hits) * 60 * clock_hz, clocks));
}

std::int64_t words_per_minute(std::int64_t cpm) { return rounded(clamped(cpm), 5); }

std::int64_t accuracy_percent(std::int64_t hits, std::int64_t misses) {
  hits = clamped(hits);
  misses = clamped(misses);
  if (hits + misses == 0) return 100;
  // 199 hits and 1 miss give 19900 / 200 = 99, where rounding to nearest would show 100.
  return 100 * hits / (hits + misses);
}

std::int64_t line_accuracy(const HistoryGame& game) {
  return accuracy_percent(game.hits, clamped(game.wrong) + clamped(game.lost));
}

}  // namespace formats
