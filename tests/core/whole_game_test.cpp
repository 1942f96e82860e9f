// Whole games played by the program itself (the brelk-attack binary in a
// child process, so every game starts from a fresh program), each started
// from the main menu once the intro is over: level 1 typed
// through to the between-level prompt, and a game left to the bombs until
// the game-over banner, each checked on the screenshots a player would see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/core/game_run_support.h"

namespace {

namespace fs = std::filesystem;

using Rgb = game_run::Shot;
using game_run::kGold;
using game_run::kYellow;
using game_run::read_file;
using game_run::read_png;

// The DAC colours as the screenshots show them (v << 2 | v >> 4).
constexpr unsigned kBombBody = 0x555555;   // entry 8
constexpr unsigned kKeyGreen = 0x00AA00;   // a key whose lowest bomb is in the top band

struct WholeGameTest : ::testing::Test {
  test_support::ScratchDir folder;
  fs::path dir = folder.path();
  std::string output;
  void SetUp() override {
    test_support::copy_level_script(dir);
    // A hall of fame that every score enters, so that each game ends the
    // same way: a name is asked for (Enter leaves it empty), then the menu.
    std::ofstream fame(dir / "HI_SCORE.DAT", std::ios::binary);
    for (int i = 0; i < 10; ++i) fame << "Player " << i << "             " << -1 - i << "\r\n";
  }
  // After a game: Space on the results screen, the name, then Quit in the
  // main menu.
  static constexpr const char* kNameAndQuit = "+3000 key Space\n+2500 key Enter\n+3000 key Esc\n";
  std::string level_one() {
    return read_file(dir / "lev1.dat").substr(0, 98);
  }
  // Runs the program on `script`; returns its exit code, its output in `output`.
  int run(const std::string& script) {
    std::ofstream(dir / "game.keys") << script;
    const std::string command = std::string(BRELK_ATTACK_BINARY) + " --headless --dir " + dir.string() +
                                " --rtc '1995-06-01 12:00:00' --keys " + (dir / "game.keys").string() + " > " +
                                (dir / "out.txt").string() + " 2>&1";
    const int status = std::system(command.c_str());
    output = read_file(dir / "out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  Rgb shot(const char* name) { return read_png(dir / name); }
  std::string at(const char* time, const char* name) { return std::string(time) + " shot " + (dir / name).string() + "\n"; }
};

TEST_F(WholeGameTest, LevelOneTypedThroughToTheBetweenLevelPrompt) {
  std::string script = "# after the intro, Start Game from the menu: the start prompt, Space, then level 1's characters in order\n";
  script += "9100 key 1\n";
  script += at("+3000", "start.png");
  script += "+100 key Space\n";
  script += at("+2000", "falling.png");
  for (char ch : level_one()) script += std::string("+150 key ") + ch + "\n";
  script += at("+9000", "prompt.png");
  script += "+100 key Esc\n";
  script += kNameAndQuit;
  ASSERT_EQ(run(script), 0) << output;

  const Rgb start = shot("start.png");
  ASSERT_EQ(start.width, 320);
  ASSERT_EQ(start.height, 240);
  EXPECT_GT(start.count(60, 100, 256, 107, kYellow), 250) << "PRESS SPACEBAR TO START GAME";
  EXPECT_EQ(start.count(0, 0, 320, 180, kBombBody), 0) << "the bomb colours are black while a prompt is up";

  const Rgb falling = shot("falling.png");
  EXPECT_GT(falling.count(0, 0, 320, 180, kBombBody), 18 * 10) << "the first wave";
  EXPECT_GT(falling.count(100, 180 + 36, 200, 180 + 46, kKeyGreen), 5) << "a key lit green";

  const Rgb prompt = shot("prompt.png");
  for (int row : {84, 100, 116, 132}) EXPECT_GT(prompt.count(26, row, 290, row + 7, kYellow), 150) << row;
  EXPECT_NE(output.find("THANK YOU for playing"), std::string::npos);
}

TEST_F(WholeGameTest, AllTwelveLevelsTypedThroughAndTheGameEndsAfterTheLast) {
  const std::string levels = read_file(dir / "lev1.dat");
  std::string script = "9100 key 1\n+3000 key Space\n";
  for (int level = 1; level <= 12; ++level) {
    for (int i = 0; i < 98; ++i) script += std::string("+150 key ") + levels[static_cast<std::size_t>((level - 1) * 98 + i)] + "\n";
    // The level's last bombs have landed or been hit: the between-level
    // prompt, and after the twelfth the end of the game.
    script += at("+10000", ("prompt" + std::to_string(level) + ".png").c_str());
    script += "+100 key Space\n";
  }
  script += at("+2000", "fame.png") + "+500 key Enter\n+3000 key Esc\n";
  ASSERT_EQ(run(script), 0) << output;
  for (int level = 1; level <= 11; ++level) {
    const Rgb prompt = shot(("prompt" + std::to_string(level) + ".png").c_str());
    ASSERT_EQ(prompt.width, 320) << level;
    EXPECT_GT(prompt.count(26, 116, 290, 123, kYellow), 150) << "the prompt after level " << level;
  }
  // No prompt after level 12: the game has ended and the results screen
  // shows how it was typed, its title at the top in yellow; after a key the
  // hall of fame asks for a name, on the 320x200 screen, its title taller.
  const Rgb results = shot("prompt12.png");
  ASSERT_EQ(results.height, 200);
  EXPECT_GT(results.count(64, 8, 256, 16, kYellow), 100) << "the results' title";
  EXPECT_EQ(results.count(64, 16, 256, 24, kYellow), 0) << "one line of title, an empty one below";
  const Rgb fame = shot("fame.png");
  ASSERT_EQ(fame.height, 200);
  EXPECT_GT(fame.count(64, 8, 256, 32, kYellow), 300) << "the hall of fame's title";
  EXPECT_NE(output.find("THANK YOU for playing"), std::string::npos);
}

TEST_F(WholeGameTest, BombsLeftToFallEndTheGameWithTheBanner) {
  std::string script = "9100 key 1\n+3000 key Space\n";
  script += at("+11000", "banner.png");
  script += "+8000 key Space\n+2500 key Enter\n+3000 key Esc\n";  // the results after the banner
  ASSERT_EQ(run(script), 0) << output;
  const Rgb banner = shot("banner.png");
  ASSERT_EQ(banner.width, 320);
  EXPECT_GT(banner.count(124, 100, 196, 107, kGold), 60) << "GAME OVER";
  EXPECT_NE(output.find("THANK YOU for playing"), std::string::npos);
}

}  // namespace
