// The whole program through the headless runner, as a player sees it: the
// intro fading in over the star backdrop, at full brightness, faded out, and
// the exit frame left on the text screen. The runner is the brelk-attack
// program itself, so every run is a fresh program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/GAMEVARS.h"
#include "host/headless.h"
#include "host/program.h"
#include "tests/core/game_run_support.h"

namespace {

namespace fs = std::filesystem;

using Rgb = game_run::Shot;
using game_run::read_png;

struct RunResult {
  int code = -1;
  std::string out, err;
};

struct WholeProgramTest : ::testing::Test {
  test_support::ScratchDir folder;
  fs::path dir = folder.path();

  // Runs the brelk-attack program with `args`, its output into files of `dir`.
  RunResult run_brelk_attack(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {BRELK_ATTACK_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::freopen(out.c_str(), "w", stdout);
      std::freopen(err.c_str(), "w", stderr);
      std::vector<char*> c;
      for (std::string& a : argv) c.push_back(a.data());
      c.push_back(nullptr);
      ::execv(c[0], c.data());
      ::_exit(127);
    }
    RunResult r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = game_run::read_file(out);
    r.err = game_run::read_file(err);
    return r;
  }
};

TEST_F(WholeProgramTest, IntroFadesInHoldsFadesOutAndTheProgramEndsWithTheExitFrame) {
  test_support::copy_level_script(dir);
  const fs::path script = dir / "intro.keys";
  std::ofstream(script) << "# the intro, watched, then Escape at the game's start prompt\n"
                        << "600 shot " << (dir / "fading-in.png").string() << "\n"
                        << "3000 shot " << (dir / "bright.png").string() << "\n"
                        << "7400 shot " << (dir / "faded-out.png").string() << "\n"
                        << "8500 key Esc\n";
  const RunResult run = run_brelk_attack({"--headless", "--dir", dir.string(), "--rtc", "1995-06-01 12:00:00",
                                          "--keys", script.string()});
  EXPECT_EQ(run.code, 0) << run.err;

  const Rgb fading = read_png(dir / "fading-in.png");
  const Rgb bright = read_png(dir / "bright.png");
  const Rgb faded = read_png(dir / "faded-out.png");
  ASSERT_EQ(bright.width, 320);
  ASSERT_EQ(bright.height, 200);
  ASSERT_EQ(fading.width, 320);
  ASSERT_EQ(faded.width, 320);

  // Full brightness: the title in the BIOS green (0, 42, 0) -> 00AA00, the
  // version in yellow (63, 63, 21) -> FFFF55, stars in grey, nothing else.
  EXPECT_GT(bright.count(14 * 8, 5 * 8, 26 * 8, 6 * 8, 0x00AA00), 40) << "title on row 5";
  EXPECT_GT(bright.count(14 * 8, 16 * 8, 25 * 8, 17 * 8, 0xFFFF55), 30) << "version on row 16";
  EXPECT_GT(bright.count(0, 0, 320, 192, 0xAAAAAA) + bright.count(0, 0, 320, 192, 0x555555), 5) << "stars";
  int other = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const unsigned c = bright.rgb(x, y);
      other += c != 0 && c != 0x00AA00 && c != 0xFFFF55 && c != 0xAAAAAA && c != 0x555555;
    }
  EXPECT_EQ(other, 0);

  // Fading in: the title is there but darker than its final green.
  int dim_green = 0;
  for (int y = 5 * 8; y < 6 * 8; ++y)
    for (int x = 14 * 8; x < 26 * 8; ++x) {
      const unsigned c = fading.rgb(x, y);
      dim_green += c != 0 && (c & 0xFF00FF) == 0 && ((c >> 8) & 0xFF) < 0xAA;
    }
  EXPECT_GT(dim_green, 40);

  // Faded out: black all over.
  EXPECT_EQ(faded.count(0, 0, 320, 200, 0x000000), 320 * 200);

  // The text screen the program leaves: the exit frame and its first line.
  const std::string screen = run.out;
  EXPECT_NE(screen.find("╔═════"), std::string::npos) << screen;
  EXPECT_NE(screen.find("THANK YOU for playing 'BRELK ATTACK'  -- an intuitive Typing Tutor"), std::string::npos);
  EXPECT_EQ(screen.find("Exiting Brelk Bombs"), std::string::npos);
}

// What a newcomer does: change the settings and save them, play a game and
// put a name in the hall of fame, quit, start again and find it all kept.
TEST_F(WholeProgramTest, SettingsAndANewHighScoreAreKeptFromOneRunToTheNext) {
  // The second run is inspected in this process, fresh as every test's;
  // the first run is a program of its own.
  test_support::copy_level_script(dir);
  {
    std::ofstream table(dir / "HI_SCORE.DAT", std::ios::binary);
    for (int i = 0; i < 10; ++i) table << "Earlier player " << i << "     " << -1 - i << "\r\n";
  }
  const fs::path first = dir / "first.keys";
  std::ofstream(first) << "100 key Space\n"          // past the intro
                       << "+2000 key 4\n"            // setup
                       << "+500 key 1\n+500 key 1\n+500 key Enter\n"      // very fast game
                       << "+500 key 2\n+500 key Space\n+500 key Esc\n"    // fast sprites
                       << "+500 key 3\n+500 key Space\n+500 key Enter\n"  // sound off
                       << "+500 key 4\n"             // save
                       << "+2000 key Esc\n"
                       << "+2000 key 1\n"            // a game, quit at its start prompt
                       << "+3000 key Esc\n"
                       << "+4000 type NEWCOMER\n"
                       << "+500 key Enter\n"
                       << "+3000 key Esc\n";
  const RunResult run = run_brelk_attack({"--headless", "--dir", dir.string(), "--keys", first.string()});
  ASSERT_EQ(run.code, 0) << run.err;

  std::ifstream settings(dir / "SETTINGS.DAT", std::ios::binary);
  std::stringstream stored;
  stored << settings.rdbuf();
  EXPECT_EQ(stored.str(), "game_speed=very_fast\r\nsprite_speed=fast\r\nsound=off\r\nresults_screen=on\r\n");
  std::ifstream fame(dir / "HI_SCORE.DAT", std::ios::binary);
  std::string line;
  std::getline(fame, line);
  EXPECT_EQ(line, "NEWCOMER             0\r");
  std::getline(fame, line);
  EXPECT_EQ(line, "Earlier player 0     -1\r");

  // The next run starts with the saved settings.
  const fs::path second = dir / "second.keys";
  std::ofstream(second) << "100 key Space\n+2000 key Esc\n";
  host::Options options;  // --headless --dir DIR --keys SECOND
  options.headless = true;
  options.dir = dir;
  options.keys = second;
  std::ostringstream out, err;
  ASSERT_EQ(host::run_headless(options, &brelk::main, out, err), 0) << err.str();
  EXPECT_EQ(brelk::frame_skip, 0);
  EXPECT_EQ(brelk::v, 2);
  EXPECT_EQ(brelk::SlowSprites, FALSE);
  EXPECT_EQ(brelk::SoundOn, FALSE);
}

}  // namespace
