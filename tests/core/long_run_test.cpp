// Fifty short games in one run of the program (the soak command,
// replay/soak): the heap at the menu and the deepest stack after fifty are
// those after ten.
#include <regex>

#include "tests/core/game_run_support.h"

namespace {

using namespace game_run;

struct Figures {
  long peak_heap = -1, menu_heap = -1, peak_stack = -1;
};

Figures after(const std::string& output, int games) {
  const std::regex line("after " + std::to_string(games) +
                        " games: peak heap ([0-9]+) bytes, heap at the menu ([0-9]+) bytes, peak stack ([0-9]+) bytes");
  std::smatch m;
  Figures f;
  if (std::regex_search(output, m, line)) {
    f.peak_heap = std::stol(m[1]);
    f.menu_heap = std::stol(m[2]);
    f.peak_stack = std::stol(m[3]);
  }
  return f;
}

TEST(LongRun, FiftyGamesInARowKeepTheHeapAndTheStackFlat) {
  GameFolder folder;
  const int code = GameFolder::shell(std::string(SOAK_BINARY) + " 50 > " + (folder.dir / "soak.txt").string() + " 2>&1");
  const std::string output = read_file(folder.dir / "soak.txt");
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(output.find("50 games in"), std::string::npos) << output;
  EXPECT_NE(output.find("50 of them seen in play"), std::string::npos) << output;
  const Figures ten = after(output, 10), fifty = after(output, 50);
  ASSERT_GE(ten.peak_heap, 0) << output;
  ASSERT_GE(fifty.peak_heap, 0) << output;
  // Allocator bookkeeping may move a few bytes; a game's worth of bitmaps
  // (tens of kilobytes) kept would show.
  EXPECT_LE(fifty.menu_heap, ten.menu_heap + 1024) << output;
  EXPECT_LE(fifty.peak_heap, ten.peak_heap + 1024) << output;
  EXPECT_LE(fifty.peak_stack, ten.peak_stack + 256) << output;
}

}  // namespace
