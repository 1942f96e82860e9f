// A game folder named with --dir that has no level script the game can
// read: the program says so in one line before it starts, then runs as it
// always has, and Start Game ends it with the game's own message.
#include <functional>

#include "tests/core/game_run_support.h"

namespace {

using namespace game_run;

struct FolderCase {
  const char* name;
  std::function<void(const fs::path& dir)> make;  // changes the folder that has the shipped lev1.dat
  bool plays;                                      // a game can start there
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

const FolderCase kFolders[] = {
    {"LevelScriptThere", [](const fs::path&) {}, true},
    {"NoLevelScript", [](const fs::path& dir) { fs::remove(dir / "lev1.dat"); }, false},
    {"AFolderByThatName",
     [](const fs::path& dir) {
       fs::remove(dir / "lev1.dat");
       fs::create_directory(dir / "lev1.dat");
     },
     false},
    // DOS finds a file whatever the case of its name.
    {"NamedInCapitals", [](const fs::path& dir) { fs::rename(dir / "lev1.dat", dir / "LEV1.DAT"); }, true},
    {"ALinkToIt",
     [](const fs::path& dir) {
       fs::rename(dir / "lev1.dat", dir / ".." / "levels.dat");
       fs::create_symlink(fs::absolute(dir / ".." / "levels.dat"), dir / "lev1.dat");
     },
     true},
    {"ADanglingLink",
     [](const fs::path& dir) {
       fs::remove(dir / "lev1.dat");
       fs::create_symlink(dir / "gone.dat", dir / "lev1.dat");
     },
     false},
};

class MissingLevelScriptTest : public ::testing::TestWithParam<FolderCase> {};

// Start Game, then what a game and its end take, then Quit.
TEST_P(MissingLevelScriptTest, IsSaidInOneLineBeforeTheProgramStarts) {
  const FolderCase& c = GetParam();
  GameFolder game;
  c.make(game.dir);
  const int code =
      game.run("9100 key 1\n+3000 key Space\n+3000 key Esc\n+3000 key Space\n+6000 key Esc\n", "--stop-after 120000");
  EXPECT_EQ(code, 0) << game.output;
  const std::string line = "brelk-attack: the game folder " + game.dir.string() +
                           " has no lev1.dat the game can read: a game cannot start there\n";
  if (c.plays) {
    EXPECT_EQ(game.output.find("lev1.dat"), std::string::npos) << game.output;
    EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  } else {
    // First, before anything of the program's; the game's own message and end at Start Game stay.
    EXPECT_EQ(game.output.rfind(line, 0), 0u) << game.output;
    EXPECT_EQ(game.output.find(line, 1), std::string::npos) << "said once\n" << game.output;
    EXPECT_NE(game.output.find("Error opening lev1.dat", line.size()), std::string::npos) << game.output;
    EXPECT_FALSE(has_framed_exit_message(game.output)) << game.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, MissingLevelScriptTest, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
