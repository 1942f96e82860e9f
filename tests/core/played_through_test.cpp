// The whole game as a player meets it, played by the program itself on the
// generator's key script (replay/make_game_script): all twelve levels typed
// through by a steady typist, a name entered in the hall of fame, and a game
// lost on purpose, each checked against what the rules predict.
#include <set>

#include "tests/core/game_run_support.h"

namespace {

using namespace game_run;

constexpr int kLevels = 12;
constexpr int kLevelLength = 98;
// A hit scores 4 x (180 - y): bombs enter from y = -13 and the lowest a bomb
// is still in the air is y = 165.
constexpr long kMostPerHit = 4 * (180 + 13);
constexpr long kLeastPerHit = 4 * (180 - 165);

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The letters of a level's set in lev1.dat.
std::string level_letters(const std::string& levels, int level) {
  const std::string chars = levels.substr(static_cast<std::size_t>((level - 1) * kLevelLength), kLevelLength);
  std::set<char> letters;
  for (char ch : chars)
    if (ch >= 'A' && ch <= 'Z') letters.insert(ch);
  return {letters.begin(), letters.end()};
}

TEST(PlayedThroughGame, TwelveLevelsTypedSteadilyThenANameInTheHallOfFame) {
  GameFolder game;
  const std::string script = game.generate("--name 'Steady Typist'");
  ASSERT_EQ(game.run(script), 0) << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  const std::string levels = read_file(game.dir / "lev1.dat");

  long last_score = 0;
  for (int level = 1; level <= kLevels; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Mid-level: its number, its letters lit and no others, a shield gained
    // for every level before it in which no bomb came low.
    const Shot playing = game.shot("level" + std::to_string(level) + ".png");
    EXPECT_EQ(level_readout(playing), two_digits(level));
    EXPECT_EQ(shields_readout(playing), two_digits(9 + level));
    EXPECT_EQ(lit_letters(playing), level_letters(levels, level));
    if (level == kLevels) break;

    // At its prompt: every bomb of the levels so far hit, none landed, the
    // next level's number up and its extra shield.
    const Shot prompt = game.shot("prompt" + std::to_string(level) + ".png");
    EXPECT_GT(prompt.count(26, 84, 290, 91, kYellow), 150) << "PRESS SPACEBAR TO CONTINUE";
    char hits[8];
    std::snprintf(hits, sizeof hits, "%05d", kLevelLength * level);
    EXPECT_EQ(hits_readout(prompt), hits);
    EXPECT_EQ(level_readout(prompt), two_digits(level + 1));
    EXPECT_EQ(shields_readout(prompt), two_digits(10 + level));
    const long score = std::stol(score_readout(prompt));
    EXPECT_GE(score, kLeastPerHit * kLevelLength * level);
    EXPECT_LE(score, kMostPerHit * kLevelLength * level);
    EXPECT_GT(score - last_score, kLeastPerHit * kLevelLength - 1) << "the level's own points";
    last_score = score;
  }
  // After the twelfth level no prompt: the hall of fame on the 320x200 screen.
  EXPECT_EQ(game.shot("prompt12.png").height, 200);
  EXPECT_EQ(game.shot("menu.png").height, 200) << "the main menu again";

  std::vector<std::string> lines;
  ASSERT_TRUE(written_table(read_file(game.dir / "HI_SCORE.DAT"), lines));
  EXPECT_EQ(lines[0].substr(0, 21), "Steady Typist        ");
  const long final_score = std::stol(lines[0].substr(21));
  EXPECT_GE(final_score, kLeastPerHit * kLevelLength * kLevels);
  EXPECT_LE(final_score, kMostPerHit * kLevelLength * kLevels);
  EXPECT_GT(final_score, last_score);
  // The table it entered: the default one, every entry one place down.
  EXPECT_EQ(lines[1], "T Dravimor           100000");
  EXPECT_EQ(lines[9], "W Plenth             20000");
}

TEST(PlayedThroughGame, AGameLeftToTheBombsRunsOutToTheBannerAndKeepsTheTable) {
  GameFolder game;
  // The player's own table: a score of nothing does not enter it.
  std::string table;
  for (int i = 0; i < 10; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%-20s %d\r\n", ("Player " + std::to_string(i)).c_str(), 5000 - 100 * i);
    table += line;
  }
  std::ofstream(game.dir / "HI_SCORE.DAT", std::ios::binary) << table;

  ASSERT_EQ(game.run(game.generate("--lose")), 0) << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  // Ten shields, then the eleventh bomb down: the game runs out through the
  // remaining levels to the last one, with nothing scored, and the banner.
  const Shot banner = game.shot("banner.png");
  EXPECT_GT(banner.count(124, 100, 196, 107, kGold), 60) << "GAME OVER";
  EXPECT_EQ(score_readout(banner), "00000000");
  EXPECT_EQ(hits_readout(banner), "00000");
  EXPECT_EQ(shields_readout(banner), "00");
  EXPECT_EQ(level_readout(banner), "12");
  EXPECT_EQ(game.shot("menu.png").height, 200) << "the main menu again";
  EXPECT_EQ(read_file(game.dir / "HI_SCORE.DAT"), table);
  // No key was typed: no line of the history, and no results screen where
  // the script looks for it (its title's yellow at the top).
  EXPECT_FALSE(std::filesystem::exists(game.dir / "STATS.CSV"));
  EXPECT_LT(game.shot("results.png").count(64, 8, 256, 16, kYellow), 100);
}

}  // namespace
