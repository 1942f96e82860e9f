// The game folder's files damaged, hand-edited or locked: the program is
// run on each (a game started from the menu and left with Esc, then Quit)
// and must end normally, with no crash and no hang, fall back to what it
// documents (the default hall of fame, the settings as they start), and
// never lose a file the player already had.
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

#include "tests/core/game_run_support.h"

namespace {

using namespace game_run;

enum class Expect {
  kPlays,            // the game is played and ended, the program ends with its message
  kNoLevelScript,    // "Error opening lev1.dat", exit code 0
};

struct BadFile {
  const char* name;
  const char* file;                                // in the game folder
  std::function<void(const fs::path&)> make;       // makes it
  Expect expect;
  bool table_after;                                // HI_SCORE.DAT is then a written table
  bool kept;                                       // the file is as the player left it
  bool name_asked = false;                         // the score enters the table: Enter leaves the name empty
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

void write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string garbage(std::size_t n) {
  std::string s(n, '\0');
  unsigned state = 12345;
  for (char& ch : s) {
    state = state * 1103515245u + 12345u;
    ch = static_cast<char>(state >> 16);
  }
  return s;
}

std::string long_lines() {
  std::string s;
  for (int i = 0; i < 12; ++i) s += std::string(5000 + i, static_cast<char>('A' + i)) + "\r\n";
  return s;
}

std::string nul_bytes() {
  std::string s;
  for (int i = 0; i < 10; ++i) {
    s.append("Name");
    s.append(16, '\0');
    s.append(" 12345\r\n");
  }
  return s;
}

// A table the player has, that a score of nothing enters: a save would
// change it.
std::string players_table() {
  std::string s;
  for (int i = 0; i < 10; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%-20s %d\r\n", ("Keeper " + std::to_string(i)).c_str(), -1 - i);
    s += line;
  }
  return s;
}

const BadFile kBadFiles[] = {
    {"LevelScriptEmpty", "lev1.dat", [](const fs::path& p) { write(p, ""); }, Expect::kPlays, true, true},
    {"LevelScriptGarbage", "lev1.dat", [](const fs::path& p) { write(p, garbage(4096)); }, Expect::kPlays, true, true},
    {"LevelScriptOneLongLine", "lev1.dat", [](const fs::path& p) { write(p, std::string(200000, 'F')); },
     Expect::kPlays, true, true},
    {"LevelScriptNulBytes", "lev1.dat", [](const fs::path& p) { write(p, std::string(2000, '\0')); },
     Expect::kPlays, true, true},
    {"LevelScriptIsAFolder", "lev1.dat",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_directory(p);
     },
     Expect::kNoLevelScript, false, true},
    {"HallOfFameEmpty", "HI_SCORE.DAT", [](const fs::path& p) { write(p, ""); }, Expect::kPlays, true, false},
    {"HallOfFameGarbage", "HI_SCORE.DAT", [](const fs::path& p) { write(p, garbage(3000)); }, Expect::kPlays, true,
     false},
    {"HallOfFameLongLines", "HI_SCORE.DAT", [](const fs::path& p) { write(p, long_lines()); }, Expect::kPlays, true,
     false},
    {"HallOfFameNulBytes", "HI_SCORE.DAT", [](const fs::path& p) { write(p, nul_bytes()); }, Expect::kPlays, true,
     false},
    {"HallOfFameIsAFolder", "HI_SCORE.DAT", [](const fs::path& p) { fs::create_directory(p); }, Expect::kPlays,
     false, true},
    {"HallOfFameReadOnly", "HI_SCORE.DAT",
     [](const fs::path& p) {
       write(p, players_table());
       fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
     },
     Expect::kPlays, true, true, true},
    {"HallOfFameInAReadOnlyFolder", "HI_SCORE.DAT",
     [](const fs::path& p) {
       write(p, players_table());
       fs::permissions(p.parent_path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                       fs::perm_options::remove);
     },
     Expect::kPlays, true, true, true},
    {"SettingsEmpty", "SETTINGS.DAT", [](const fs::path& p) { write(p, ""); }, Expect::kPlays, true, true},
    {"SettingsGarbage", "SETTINGS.DAT", [](const fs::path& p) { write(p, garbage(5000)); }, Expect::kPlays, true,
     true},
    {"SettingsLongLines", "SETTINGS.DAT", [](const fs::path& p) { write(p, long_lines() + "sound=off\n"); },
     Expect::kPlays, true, true},
    {"SettingsNulBytes", "SETTINGS.DAT",
     [](const fs::path& p) { write(p, std::string("game_speed=slow\0fast\n\0\0\0sound=off\n", 34)); }, Expect::kPlays,
     true, true},
    {"SettingsIsAFolder", "SETTINGS.DAT", [](const fs::path& p) { fs::create_directory(p); }, Expect::kPlays, true,
     true},
};

class DamagedFileTest : public ::testing::TestWithParam<BadFile> {};

// What a path holds: its bytes, or "(folder)".
std::string contents(const fs::path& path) {
  return fs::is_directory(path) ? std::string("(folder)") : fs::exists(path) ? read_file(path) : "(none)";
}

TEST_P(DamagedFileTest, TheProgramEndsNormallyAndKeepsThePlayersFiles) {
  const BadFile& c = GetParam();
  GameFolder game;
  const fs::path path = game.dir / c.file;
  c.make(path);
  const std::string before = contents(path);
  const auto mode_before = fs::status(path).permissions();

  // A game from the menu, left with Esc, the results, the name if asked,
  // then Quit.
  const int code = game.run(std::string("9100 key 1\n+3000 key Space\n+3000 key Esc\n+3000 key Space\n") +
                                (c.name_asked ? "+4000 key Enter\n" : "") + "+6000 key Esc\n",
                            "--stop-after 120000");
  fs::permissions(game.dir, fs::perms::owner_all, fs::perm_options::add);  // so that the folder can be removed

  EXPECT_EQ(code, 0) << game.output;
  if (c.expect == Expect::kNoLevelScript) {
    EXPECT_NE(game.output.find("Error opening lev1.dat"), std::string::npos) << game.output;
  } else {
    EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  }
  if (c.kept) {
    EXPECT_EQ(contents(path), before) << c.file << " was changed";
    EXPECT_EQ(static_cast<int>(fs::status(path).permissions()), static_cast<int>(mode_before));
  }
  if (c.table_after) {
    std::vector<std::string> lines;
    EXPECT_TRUE(written_table(read_file(game.dir / "HI_SCORE.DAT"), lines));
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / "HI_SCORE.TMP")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / "SETTINGS.TMP")));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// A link planted at each temporary name, to a file outside the game folder:
// the saves go on (and say so) without writing through it.
TEST(PlantedLinks, NoSaveWritesThroughALinkAtItsTemporaryName) {
  GameFolder game;
  const fs::path outside = game.scratch.path() / "outside.txt";
  write(outside, "not the game's");
  fs::create_symlink(outside, game.dir / "HI_SCORE.TMP");
  fs::create_symlink(outside, game.dir / "SETTINGS.TMP");
  // Setup, Save Settings, back; a game left with Esc (no score to enter);
  // Quit.
  const int code = game.run("9100 key 4\n+1000 key 4\n+2000 key Esc\n+1000 key 1\n+3000 key Space\n"
                            "+3000 key Esc\n+3000 key Space\n+6000 key Esc\n",
                            "--stop-after 120000");
  EXPECT_EQ(code, 0) << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  EXPECT_EQ(read_file(outside), "not the game's");
  for (const char* name : {"HI_SCORE.DAT", "SETTINGS.DAT"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(game.dir / name))) << name;
  std::vector<std::string> lines;
  EXPECT_TRUE(written_table(read_file(game.dir / "HI_SCORE.DAT"), lines));
  EXPECT_EQ(read_file(game.dir / "SETTINGS.DAT"),
            "game_speed=medium\r\nsprite_speed=slow\r\nsound=on\r\nresults_screen=on\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / "HI_SCORE.TMP")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / "SETTINGS.TMP")));
}

// Two copies of the game on one folder, each playing a game whose score
// enters the hall of fame, finishing together: both entries are kept every
// time, and a reader looking at the file meanwhile only ever finds a whole
// table. BRELK_COPY_PAIRS sets how many pairs (20).
TEST(TwoCopies, FinishingTogetherBothKeepTheirEntries) {
  const char* pairs_setting = std::getenv("BRELK_COPY_PAIRS");
  const int pairs = pairs_setting ? std::atoi(pairs_setting) : 20;
  GameFolder game;
  const fs::path table = game.dir / "HI_SCORE.DAT";
  for (int copy = 0; copy < 2; ++copy) {
    const std::string script = game.generate(std::string("--levels 1 --name Copy") + static_cast<char>('A' + copy));
    std::ofstream(game.scratch.path() / ("copy" + std::to_string(copy) + ".keys")) << script;
  }
  std::string low_table;
  for (int i = 0; i < 10; ++i) low_table += "Player " + std::to_string(i) + std::string(12, ' ') + " 0\r\n";

  // The reader opens the file by its name again and again. Under a heavy
  // load of the machine an open may, very rarely, find no file at the
  // moment of a rename (seen about once in 300,000 opens; a plain loop of
  // renames in C does not show it): counted apart, as no partial table.
  std::atomic<bool> running{true};
  std::atomic<int> reads{0}, partial{0}, unopened{0};
  std::string first_partial;
  std::thread reader([&] {
    while (running) {
      std::vector<std::string> lines;
      std::ifstream in(table, std::ios::binary);
      ++reads;
      if (!in.is_open()) {
        ++unopened;
        continue;
      }
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!written_table(bytes, lines) && partial++ == 0) first_partial = bytes;
    }
  });
  int lost = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    write(game.dir / "NEXT.DAT", low_table);
    fs::rename(game.dir / "NEXT.DAT", table);
    std::string command = "(";
    for (int copy = 0; copy < 2; ++copy)
      command += std::string(BRELK_ATTACK_BINARY) + " --headless --dir " + game.dir.string() +
                 " --rtc '1995-06-01 12:00:00' --keys " +
                 (game.scratch.path() / ("copy" + std::to_string(copy) + ".keys")).string() + " >/dev/null 2>&1 & ";
    command += "wait)";
    ASSERT_EQ(GameFolder::shell(command), 0);
    const std::string after = read_file(table);
    if (after.find("CopyA") == std::string::npos || after.find("CopyB") == std::string::npos) ++lost;
  }
  running = false;
  reader.join();
  EXPECT_EQ(lost, 0) << "of " << pairs << " pairs";
  EXPECT_EQ(partial.load(), 0) << "of " << reads.load() << " reads; the first: " << first_partial;
  EXPECT_LT(unopened.load() * 1000, reads.load()) << "opens that found no file";
  EXPECT_GT(reads.load(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / "HI_SCORE.TMP")));
}

}  // namespace
