// The history STATS.CSV: any file saved over with a game's line, each of its
// lines read back, and the results chart and --stats report drawn from it.
// A line read back writes again as the same figures; the save keeps every
// byte of the old file and ends with the game's line, or leaves the file as
// it was; every figure read stays within what the chart and the report
// compute with, and no bar leaves the chart.
#include <cstring>
#include <string>
#include <string_view>

#include "core/STATS.h"
#include "core/STATSFILE.h"
#include "formats/history_line.h"
#include "fuzz/fuzz_support.h"
#include "host/stats_report.h"
#include "screens/RESULTS.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool same_figures(const formats::HistoryGame& a, const formats::HistoryGame& b) {
  if (std::strcmp(a.date, b.date) != 0) return false;
  const std::int64_t fa[] = {a.first_level, a.last_level, a.score, a.hits, a.wrong, a.lost, a.play_tenths, a.cpm, a.accuracy};
  const std::int64_t fb[] = {b.first_level, b.last_level, b.score, b.hits, b.wrong, b.lost, b.play_tenths, b.cpm, b.accuracy};
  for (std::size_t i = 0; i < std::size(fa); ++i)
    if (fa[i] != fb[i] || fa[i] < 0 || fa[i] > formats::kLargestFigure) return false;
  for (char c : std::string_view(formats::kKeyboardOrder.data())) {
    const auto &ka = a.keys[static_cast<unsigned char>(c)], &kb = b.keys[static_cast<unsigned char>(c)];
    if (ka.hits != kb.hits || ka.wrong != kb.wrong || ka.lost != kb.lost || ka.meant != kb.meant) return false;
  }
  return true;
}

// Every line of the input read, and what reads written and read again.
void read_lines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    static formats::HistoryGame game, again;
    if (!formats::read_history_line(line, game)) continue;
    static char written[formats::kHistoryLineSize];
    const std::size_t length = formats::write_history_line(game, written);
    check(length <= formats::kHistoryLineLongest && std::strlen(written) == length);
    check(formats::read_history_line(std::string_view(written, length), again));
    // Keys off the keyboard are not written; those on it come back.
    check(same_figures(game, again));
  }
}

// This game's counts, from the input's first bytes: some at the largest.
void count_game(const std::uint8_t* data, std::size_t size) {
  brelk::resetstats(1);
  const std::size_t n = size < 64 ? size : 64;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = formats::kKeyboardOrder[data[i] % formats::kKeyboardLegends];
    brelk::KEY_TALLY& t = brelk::Stats.keys[static_cast<unsigned char>(c)];
    const std::int32_t v = data[i] >= 0xF0 ? brelk::kLargestCount : data[i];
    t = {v, v / 2, v / 3, v / 4};
  }
  brelk::Stats.hits = size > 0 && data[0] >= 0xF0 ? brelk::kLargestCount : static_cast<std::int32_t>(size);
  brelk::Stats.retraces = size > 1 ? 1 + data[1] * 97 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_lines(text);

  fuzz::write_file("STATS.CSV", data, size);
  {
    fuzz::Pc pc;
    count_game(data, size);
    const bool kept = brelk::SaveStats(12345) != 0;
    check(brelk::RecentGames >= 1 && brelk::RecentGames <= brelk::kRecentGames);
    int largest = 0;
    for (int i = 0; i < brelk::RecentGames; ++i) {
      check(brelk::RecentCpm[i] >= 0);
      if (brelk::RecentCpm[i] > largest) largest = brelk::RecentCpm[i];
    }
    for (int i = 0; i < brelk::RecentGames; ++i) {
      const int height = brelk::BarHeight(brelk::RecentCpm[i], largest, 30);
      check(height >= 0 && height <= 30);
    }
    std::ifstream in(fuzz::folder() / "STATS.CSV", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (kept) {
      check(saved.size() >= 2 && saved.compare(saved.size() - 2, 2, "\r\n") == 0);
      const std::size_t start = saved.rfind('\n', saved.size() - 3);
      const std::string last = saved.substr(start == std::string::npos ? 0 : start + 1);
      static formats::HistoryGame game;
      check(formats::read_history_line(std::string_view(last).substr(0, last.size() - 2), game));
      check(game.score == 12345 && game.cpm == brelk::charsperminute(&brelk::Stats));
    } else {
      check(saved == text);
    }
  }

  // The report of the file as it is now.
  const host::StatsRead read = host::read_stats_file(fuzz::folder() / "STATS.CSV");
  for (const host::StatsGame& game : read.history.recent) check(game.cpm >= 0 && game.cpm <= formats::kLargestFigure);
  const std::string report = host::format_stats_report(read.history, true);
  check(!report.empty());
  return 0;
}
