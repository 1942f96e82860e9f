// The end of a game played through the program: the keys kept apart from
// the hall of fame's name, and the practice rounds that Enter on the
// results screen starts (the name first, then the round, then the round's
// own results).
#include <sstream>
#include <string>
#include <vector>

#include "tests/core/game_run_support.h"

namespace {

using game_run::GameFolder;
using test_support::read_file;

struct PracticeFlowTest : ::testing::Test, GameFolder {
  // The generator's script of level 1 typed through, up to the results
  // screen taking keys (its Space and what follows left out), and the time
  // the results screen takes keys.
  std::string to_results(long* results_ms) {
    std::istringstream in(generate("--levels 1"));
    std::string script, line;
    while (std::getline(in, line)) {
      if (line.find(" shot ") != std::string::npos) continue;
      if (line.find("key Space") != std::string::npos &&
          script.find("key Esc") != std::string::npos) {
        *results_ms = std::stol(line);
        break;
      }
      script += line + "\n";
    }
    return script;
  }
  std::vector<std::string> history() {
    std::istringstream in(read_file(dir / "STATS.CSV"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The first_level and last_level fields of a history line.
  static std::string levels_of(const std::string& line) {
    const std::size_t a = line.find(',');
    const std::size_t b = line.find(',', a + 1);
    const std::size_t c = line.find(',', b + 1);
    return line.substr(a + 1, c - a - 1);
  }
};

TEST_F(PracticeFlowTest, KeysTypedAsTheGameEndsDoNotBecomeTheName) {
  long at = 0;
  std::string script = to_results(&at);
  ASSERT_GT(at, 0);
  // Letters all through the results screen (none of them answers it),
  // Space, and letters on through its fade-out and the hall of fame's
  // fade-in; then, on the name's line, Enter.
  script += std::to_string(at - 400) + " type fjfjgjffjf\n";
  script += std::to_string(at) + " key Space\n";
  script += "+20 type fjfjgjffjfjfjfjgjffjfjfjfjgjffjfjfjfjgjffjfj\n";
  script += "+30 type fjfjgjffjfjfjfjgjffj\n";  // the last at about 800 ms
  script += std::to_string(at + 3000) + " key Enter\n+3000 key Esc\n";
  EXPECT_EQ(run(script), 0) << output;
  const std::string table = read_file(dir / "HI_SCORE.DAT");
  EXPECT_EQ(table.find("fj"), std::string::npos) << table;
  EXPECT_NE(table.find(std::string(20, ' ') + " "), std::string::npos) << "the new entry's name is empty:\n" << table;
}

TEST_F(PracticeFlowTest, EnterOnTheResultsGivesTheNameThenARoundThenItsResults) {
  long at = 0;
  std::string script = to_results(&at);
  ASSERT_GT(at, 0);
  script += std::to_string(at) + " key Enter\n";      // a practice round, please
  script += "+3000 type Ann\n+200 key Enter\n";         // the name first
  script += "+4000 shot " + (dir / "shots" / "round-prompt.png").string() + "\n";
  script += "+100 key Space\n+3000 type fjdk\n+1000 shot " + (dir / "shots" / "round.png").string() + "\n";
  script += "+100 key Esc\n";                            // ends the round
  script += "+3500 shot " + (dir / "shots" / "round-results.png").string() + "\n";
  script += "+500 key Enter\n";                         // the next round, from its results
  script += "+4000 key Space\n+3000 type fjdk\n+500 key Esc\n";
  script += "+4000 key Space\n";                        // from its results to the main menu
  script += "+3000 key Esc\n";                          // quit
  EXPECT_EQ(run(script), 0) << output;
  EXPECT_TRUE(game_run::has_framed_exit_message(output)) << output;

  EXPECT_NE(read_file(dir / "HI_SCORE.DAT").find("Ann "), std::string::npos);
  const std::vector<std::string> lines = history();
  ASSERT_EQ(lines.size(), 4u) << read_file(dir / "STATS.CSV");
  EXPECT_EQ(levels_of(lines[1]), "1,1");
  EXPECT_EQ(levels_of(lines[2]), "0,0") << "a round has no level of the script";
  EXPECT_EQ(levels_of(lines[3]), "0,0");

  // PRACTICE.DAT: 98 characters of the keys the game met and a line break.
  const std::string round = read_file(dir / "PRACTICE.DAT");
  ASSERT_GE(round.size(), 99u);
  EXPECT_EQ(round.find_first_not_of("ASDFJKL;"), 98u) << round;

  // The round's results: no name comes next (rounds never enter the hall
  // of fame), though the game's score did.
  const game_run::Shot results = this->shot("round-results.png");
  ASSERT_EQ(results.height, 200);
  EXPECT_GT(results.count(64, 8, 256, 16, game_run::kYellow), 100) << "the results' title";
  EXPECT_EQ(results.count(0, 176, 320, 184, 0xFFFFFF), 0) << "no line for the hall of fame";

  // The round's panel: its keys lit, "Practice" where a game shows its level.
  const game_run::Shot shot = this->shot("round-prompt.png");
  ASSERT_EQ(shot.width, 320);
  std::string lit = game_run::lit_letters(shot);
  for (char c : lit) EXPECT_NE(round.find(c), std::string::npos) << c << " lit but not in the round";
  EXPECT_FALSE(lit.empty());
  EXPECT_EQ(game_run::level_readout(shot).find_first_of("0123456789"), std::string::npos)
      << "no level number: " << game_run::level_readout(shot);
  EXPECT_GT(shot.count(254, game_run::kPanelTop + 36, 288, game_run::kPanelTop + 43, game_run::kGold), 40)
      << "the heading in gold";
}

}  // namespace
