#include "host/stats_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "formats/keyboard.h"
#include "host/game_folder.h"
#include "host/session.h"
#include "host/terminal_text.h"
#include "pc/folder_index.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "brelk-attack: ";
constexpr const char* kStatsFile = "STATS.CSV";

}  // namespace

std::optional<StatsGame> parse_stats_line(std::string_view line) {
  StatsGame game;
  if (!formats::read_history_line(line, game)) return std::nullopt;
  return game;
}

void StatsHistory::add(StatsGame game) {
  ++games;
  if (!formats::is_practice_round(game)) {
    ++trend_games;
    if (first.size() < kStatsTrendGames) first.push_back(game);
    if (last.size() == kStatsTrendGames) last.pop_front();
    last.push_back(game);
  }
  if (recent.size() == kStatsTableGames) recent.pop_front();
  recent.push_back(std::move(game));
}

namespace {

// Reads the open file `fd` line by line into `history`: lines end at LF,
// a CR before it is no part of the line. Bytes of a line past the longest a
// game's can be are not kept: the line is skipped, however long it runs.
std::string read_lines(int fd, StatsHistory& history) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<char> block(kBlock);
  std::string line;
  line.reserve(kStatsMaxLine + 1);
  bool overlong = false;  // this line has passed the bound, or holds a NUL
  bool pending = false;   // bytes of a line without its LF yet
  auto finish = [&] {
    if (!overlong) {
      std::string_view text = line;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (std::optional<StatsGame> game = parse_stats_line(text)) history.add(std::move(*game));
    }
    line.clear();
    overlong = false;
    pending = false;
  };
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    if (got == 0) break;
    const char* at = block.data();
    const char* const end = at + got;
    while (at < end) {
      const char* newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      const char* const stop = newline ? newline : end;
      const std::size_t size = static_cast<std::size_t>(stop - at);
      if (size > 0) pending = true;
      if (!overlong) {
        if (line.size() + size > kStatsMaxLine || std::memchr(at, '\0', size)) {
          overlong = true;
          line.clear();
        } else {
          line.append(at, size);
        }
      }
      if (!newline) break;
      finish();
      at = newline + 1;
    }
  }
  if (pending) finish();
  return {};
}

// The history file of `dir`, found as the game finds it: the name of its own
// spelling, else an entry of the folder that matches it without regard to
// case.
fs::path stats_path(const fs::path& dir) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(dir / kStatsFile, ec))) return dir / kStatsFile;
  pc::FolderIndex index;
  const std::string entry = index.find(dir, kStatsFile);
  return dir / (entry.empty() ? std::string(kStatsFile) : entry);
}

}  // namespace

StatsRead read_stats_file(const fs::path& file) {
  StatsRead result;
  auto fail = [&](const std::string& why) {
    result.history = {};
    result.error = "cannot read the game history " + printable(file.string()) + ": " + why;
    return std::move(result);
  };
  // Not blocking on a FIFO's open; anything but a regular file is refused
  // once it is open, so what is read is what was checked.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return result;
    return fail(std::strerror(errno));
  }
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0) {
    problem = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    problem = "it is a folder";
  } else if (!S_ISREG(st.st_mode)) {
    problem = "it is not a regular file";
  } else {
    problem = read_lines(fd, result.history);
  }
  ::close(fd);
  if (!problem.empty()) return fail(problem);
  return result;
}

namespace {

using formats::rounded;

std::string signed_text(std::int64_t value) { return (value < 0 ? "" : "+") + std::to_string(value); }

std::string padded(std::string text, std::size_t width, bool right) {
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

void trim_right(std::string& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

void append_table(std::string& out, const StatsHistory& history) {
  const std::size_t shown = history.recent.size();
  if (static_cast<std::int64_t>(shown) == history.games) {
    out += "Your " + std::to_string(shown) + (shown == 1 ? " game:\n" : " games:\n");
  } else {
    out += "Your last " + std::to_string(shown) + " games of " + std::to_string(history.games) + ":\n";
  }
  struct Column {
    std::string heading;
    bool right;
  };
  const Column columns[] = {{"Date", false}, {"Levels", false}, {"Score", true},     {"cpm", true},
                            {"wpm", true},   {"Accuracy", true}, {"Bombs lost", true}};
  constexpr std::size_t kColumns = std::size(columns);
  std::vector<std::array<std::string, kColumns>> rows;
  for (const StatsGame& g : history.recent) {
    std::string levels = std::to_string(g.first_level);
    if (formats::is_practice_round(g)) levels = "practice";
    else if (g.last_level != g.first_level) levels += "-" + std::to_string(g.last_level);
    // The accuracy from the counts, as the game counts it now (older lines
    // hold another figure in their accuracy field).
    rows.push_back({g.date, levels, std::to_string(g.score), std::to_string(g.cpm),
                    std::to_string(formats::words_per_minute(g.cpm)), std::to_string(formats::line_accuracy(g)) + "%",
                    std::to_string(g.lost)});
  }
  std::array<std::size_t, kColumns> width{};
  for (std::size_t c = 0; c < kColumns; ++c) {
    width[c] = columns[c].heading.size();
    for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
  }
  auto append_row = [&](auto cell) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) line += "  ";
      line += padded(cell(c), width[c], columns[c].right);
    }
    trim_right(line);
    out += line + "\n";
  };
  append_row([&](std::size_t c) { return columns[c].heading; });
  for (const auto& row : rows) append_row([&](std::size_t c) { return row[c]; });
}

void append_trend(std::string& out, const StatsHistory& history) {
  constexpr std::int64_t kNeeded = 2 * kStatsTrendGames;
  if (history.trend_games < kNeeded) {
    out += "Progress: shown from " + std::to_string(kNeeded) + " games on (" + std::to_string(history.trend_games) +
           " played).\n";
    return;
  }
  // Five games pooled: all their hits over all their minutes of play, and
  // all their hits over all their hits, wrong keys and bombs lost, so that a
  // short game weighs as little as it played.
  struct Pooled {
    std::int64_t cpm = 0, accuracy = 0;
  };
  auto pooled = [](const auto& games) {
    std::int64_t hits = 0, missed = 0, tenths = 0;
    for (const StatsGame& g : games) {
      hits += g.hits;
      missed += g.wrong + g.lost;
      tenths += g.play_tenths;
    }
    Pooled p;
    p.cpm = tenths > 0 ? rounded(hits * 600, tenths) : 0;
    p.accuracy = formats::accuracy_percent(hits, missed);
    return p;
  };
  const Pooled before = pooled(history.first);
  const Pooled after = pooled(history.last);
  out += "Progress from your first five games to your last five:\n";
  out += "Speed: " + std::to_string(before.cpm) + " -> " + std::to_string(after.cpm) + " cpm (" +
         signed_text(after.cpm - before.cpm) + ")   Accuracy: " + std::to_string(before.accuracy) + "% -> " +
         std::to_string(after.accuracy) + "% (" + signed_text(after.accuracy - before.accuracy) + ")\n";
}

void append_keyboard(std::string& out, const StatsHistory& history, bool colour) {
  const std::size_t games = std::min(history.recent.size(), kStatsKeyboardGames);
  std::array<KeyCounts, 128> sum{};
  for (auto it = history.recent.end() - static_cast<std::ptrdiff_t>(games); it != history.recent.end(); ++it) {
    for (std::size_t c = 0; c < sum.size(); ++c) {
      sum[c].hits += it->keys[c].hits;
      sum[c].wrong += it->keys[c].wrong;
      sum[c].lost += it->keys[c].lost;
      sum[c].meant += it->keys[c].meant;
    }
  }
  out += "Accuracy per key over your last " + std::to_string(games) + (games == 1 ? " game" : " games") +
         " (hits of its bombs, lost and mistyped ones, %):\n";
  // Each key is five columns: its character above, its figure below.
  constexpr std::size_t kPitch = 5;
  // Each row two columns further in than the one above, as on a keyboard.
  for (int row = 0; row < static_cast<int>(formats::kKeyboardRows.size()); ++row) {
    const std::size_t indent = 2 * static_cast<std::size_t>(row);
    std::string labels(indent, ' '), figures(indent, ' ');
    for (const formats::KeyboardKey& key : formats::kKeyboardKeyTable) {
      if (key.row != row) continue;
      // A key met (bombs carried it): its hits against its hits, its bombs
      // lost and the presses meant for its bombs; its strays apart.
      std::int64_t hits = 0, lost = 0, meant = 0;
      for (char c : {key.legend, key.shifted}) {
        if (c == 0) continue;
        const KeyCounts& k = sum[static_cast<unsigned char>(c)];
        hits += k.hits;
        lost += k.lost;
        meant += k.meant;
      }
      labels += std::string(2, ' ') + key.legend + std::string(kPitch - 3, ' ');
      if (hits + lost + meant == 0) {
        figures += padded("--", kPitch - 1, true) + " ";
        continue;
      }
      const std::int64_t percent = formats::accuracy_percent(hits, lost + meant);
      const std::string figure = padded(std::to_string(percent), kPitch - 1, true);
      if (colour) {
        const char* const code = percent >= 95 ? "\x1b[32m" : percent >= 80 ? "\x1b[33m" : "\x1b[31m";
        const std::size_t digits = figure.find_first_not_of(' ');
        figures += figure.substr(0, digits) + code + figure.substr(digits) + "\x1b[0m ";
      } else {
        figures += figure + " ";
      }
    }
    trim_right(labels);
    trim_right(figures);
    out += labels + "\n" + figures + "\n";
  }
  // The keys pressed while no bomb near them fell, the most first.
  std::vector<std::pair<std::int64_t, char>> strays;
  for (const formats::KeyboardKey& key : formats::kKeyboardKeyTable) {
    std::int64_t wrong = 0;
    for (char c : {key.legend, key.shifted})
      if (c != 0) wrong += sum[static_cast<unsigned char>(c)].wrong;
    if (wrong > 0) strays.emplace_back(wrong, key.legend);
  }
  std::stable_sort(strays.begin(), strays.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (!strays.empty()) {
    std::string line = "Stray keys (no bomb near them):";
    for (const auto& [count, legend] : strays) line += std::string("  ") + legend + " " + std::to_string(count);
    out += line + "\n";
  }
}

}  // namespace

std::string format_stats_report(const StatsHistory& history, bool colour) {
  if (history.games == 0) return "no games played yet\n";
  std::string out;
  append_table(out, history);
  out += "\n";
  append_trend(out, history);
  out += "\n";
  append_keyboard(out, history, colour);
  return out;
}

bool stats_colour_wanted() {
  const char* term = std::getenv("TERM");
  return ::isatty(STDOUT_FILENO) == 1 && term && *term && std::strcmp(term, "dumb") != 0 &&
         std::getenv("NO_COLOR") == nullptr;
}

int run_stats_report(const Options& options, std::ostream& out, std::ostream& err, bool colour) {
  fs::path dir;
  if (options.dir) {
    dir = *options.dir;
  } else {
    std::string error;
    dir = default_game_folder(error);
    if (dir.empty()) {
      err << kPrefix << error << "\n";
      return kExitBadArguments;
    }
    // The game creates its folder on its first run; before that there is
    // no history, and --stats creates nothing.
    std::error_code ec;
    if (fs::symlink_status(dir, ec).type() == fs::file_type::not_found) {
      out << format_stats_report({}, colour);
      return 0;
    }
  }
  if (std::string problem = prepare_game_folder(dir, false); !problem.empty()) {
    err << kPrefix << problem << "\n";
    return kExitBadArguments;
  }
  const StatsRead read = read_stats_file(stats_path(dir));
  if (!read.error.empty()) {
    err << kPrefix << read.error << "\n";
    return kExitHostError;
  }
  out << format_stats_report(read.history, colour);
  return 0;
}

}  // namespace host
