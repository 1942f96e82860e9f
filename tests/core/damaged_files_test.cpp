// The game folder's files damaged, hand-edited or locked: the program is
// run on each (a game started from the menu and left with Esc, then Quit)
// and must end normally, with no crash and no hang, fall back to what it
// documents (the default hall of fame, the settings as they start), and
// never lose a file the player already had.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <sstream>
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
  const char* said = nullptr;                      // a line the program says of it on standard error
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
     Expect::kPlays, true, true, true, "The hall of fame could not be saved"},
    {"HallOfFameInAReadOnlyFolder", "HI_SCORE.DAT",
     [](const fs::path& p) {
       write(p, players_table());
       fs::permissions(p.parent_path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                       fs::perm_options::remove);
     },
     Expect::kPlays, true, true, true, "STATS.CSV could not be saved\nThe hall of fame could not be saved"},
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

// A game started from the menu, a key typed in it (a game without one
// writes no line of the history), left with Esc, and the results screen
// taken; the screen that says a save failed, if it comes, passes before the
// results' key.
const char kGameLeftWithEsc[] = "9100 key 1\n+3000 key Space\n+1000 key a\n+2000 key Esc\n+6000 key Space\n";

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

  // A game from the menu, left with Esc, the results (after a line that
  // says a file was not saved, if one comes), the name if asked, then Quit.
  const int code = game.run(std::string(kGameLeftWithEsc) + (c.name_asked ? "+4000 key Enter\n" : "") +
                                "+6000 key Esc\n",
                            "--stop-after 120000");
  fs::permissions(game.dir, fs::perms::owner_all, fs::perm_options::add);  // so that the folder can be removed

  EXPECT_EQ(code, 0) << game.output;
  std::istringstream said(c.said ? c.said : "");
  for (std::string line; std::getline(said, line);) {
    EXPECT_NE(game.output.find(line), std::string::npos) << "not said: " << line << "\n" << game.output;
  }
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

// STATS.CSV damaged or hand-edited: every line of it is kept as it was,
// the game's line comes after them (after a line end, if the file had none
// at its end), and a file in its place that the game cannot keep is left
// alone with a word on the screen and on standard error.
struct BadHistory {
  const char* name;
  std::function<void(const fs::path&)> make;
  bool line_added;      // else the file is left as it was
  const char* said;     // on standard error, or nullptr
};
void PrintTo(const BadHistory& c, std::ostream* os) { *os << c.name; }

const char kHeading[] =
    "date,first_level,last_level,score,hits,wrong_keys,bombs_lost,play_seconds,chars_per_minute,accuracy_percent,keys";

std::string many_keys() {
  std::string keys;
  for (int i = 0; i < 5000; ++i) keys += (i ? " " : "") + std::string("A=1/0/0");
  return std::string("1995-05-01 10:00:00,1,1,100,5000,0,0,20.0,100,100,") + keys + "\r\n";
}

const BadHistory kBadHistories[] = {
    {"Empty", [](const fs::path& p) { write(p, ""); }, true, nullptr},
    {"HeadingOnly", [](const fs::path& p) { write(p, std::string(kHeading) + "\r\n"); }, true, nullptr},
    {"ForeignHeading", [](const fs::path& p) { write(p, "name;score\r\nanna;12\r\n"); }, true, nullptr},
    {"NulBytes", [](const fs::path& p) { write(p, std::string(kHeading) + "\r\n1995\0\0-05,1\r\n" + std::string(300, '\0')); },
     true, nullptr},
    {"CrLfAndBareLf", [](const fs::path& p) { write(p, std::string(kHeading) + "\r\nnote one\nnote two\r\n\r\n"); }, true,
     nullptr},
    {"UnclosedQuote",
     [](const fs::path& p) { write(p, std::string(kHeading) + "\r\n1995-05-01 10:00:00,1,1,1,1,0,0,1.0,60,100,\"A=1/0/0\r\n"); },
     true, nullptr},
    {"ThousandsOfKeys", [](const fs::path& p) { write(p, std::string(kHeading) + "\r\n" + many_keys()); }, true, nullptr},
    {"NoLineEndAtTheEnd", [](const fs::path& p) { write(p, std::string(kHeading) + "\r\nmy notes"); }, true, nullptr},
    {"AFolder", [](const fs::path& p) { fs::create_directory(p); }, false, "The game cannot keep STATS.CSV"},
    {"AFifo", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, false, "The game cannot keep STATS.CSV"},
    {"ADanglingLink", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, false,
     "The game cannot keep STATS.CSV"},
    // The player's own link to a file of theirs whose every read fails
    // (the memory of the process reading it, at an address not mapped).
    {"AReadError", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }, false,
     "STATS.CSV could not be saved"},
};

class DamagedHistoryTest : public ::testing::TestWithParam<BadHistory> {};

TEST_P(DamagedHistoryTest, EveryLineIsKeptAndTheGamesLineComesAfterThem) {
  const BadHistory& c = GetParam();
  GameFolder game;
  const fs::path path = game.dir / "STATS.CSV";
  c.make(path);
  const auto type_before = fs::symlink_status(path).type();
  const std::string before = fs::is_regular_file(fs::symlink_status(path)) ? read_file(path) : "";
  const int code = game.run(std::string(kGameLeftWithEsc) + "+6000 key Esc\n", "--stop-after 120000");
  EXPECT_EQ(code, 0) << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  if (c.said) {
    EXPECT_NE(game.output.find(c.said), std::string::npos) << game.output;
  } else {
    EXPECT_EQ(game.output.find("STATS.CSV"), std::string::npos) << game.output;
  }
  if (!c.line_added) {
    EXPECT_EQ(fs::symlink_status(path).type(), type_before);
  } else {
    const std::string after = read_file(path);
    std::string kept = before.empty() ? std::string(kHeading) + "\r\n" : before;
    if (kept.back() != '\n') kept += "\r\n";
    ASSERT_EQ(after.substr(0, kept.size()), kept);
    const std::string added = after.substr(kept.size());
    EXPECT_EQ(added.rfind("1995-06-01 12:0", 0), 0u) << added;
    EXPECT_EQ(std::count(added.begin(), added.end(), '\n'), 1) << added;
  }
  for (const char* temp : {"STATS.TMP", "HI_SCORE.TMP"}) EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / temp)));
}

INSTANTIATE_TEST_SUITE_P(History, DamagedHistoryTest, ::testing::ValuesIn(kBadHistories),
                         [](const ::testing::TestParamInfo<BadHistory>& info) { return std::string(info.param.name); });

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
// time, each game's line of the history is there once, and a reader
// looking at the hall of fame meanwhile only ever finds a whole table.
// BRELK_COPY_PAIRS sets how many pairs (20).
TEST(TwoCopies, FinishingTogetherBothKeepTheirEntriesAndTheirLines) {
  const char* pairs_setting = std::getenv("BRELK_COPY_PAIRS");
  const int pairs = pairs_setting ? std::atoi(pairs_setting) : 20;
  GameFolder game;
  const fs::path table = game.dir / "HI_SCORE.DAT";
  // Each copy plays on a date of its own, so its lines can be told apart.
  const char* const dates[2] = {"1995-06-01", "1996-07-02"};
  for (int copy = 0; copy < 2; ++copy) {
    const std::string script = game.generate(std::string("--levels 1 --name Copy") + static_cast<char>('A' + copy));
    std::ofstream(game.scratch.path() / ("copy" + std::to_string(copy) + ".keys")) << script;
  }
  std::string low_table;
  for (int i = 0; i < 10; ++i) low_table += "Player " + std::to_string(i) + std::string(12, ' ') + " 0\r\n";

  // The reader opens the file by its name again and again, at least once.
  // An open that finds no file at the moment of a rename is no partial
  // table (seen very rarely under a heavy load of the machine), and how
  // many opens there are depends on the machine's load: neither is checked.
  std::atomic<bool> running{true};
  std::atomic<int> reads{0}, partial{0};
  std::string first_partial;
  std::thread reader([&] {
    do {
      std::vector<std::string> lines;
      std::ifstream in(table, std::ios::binary);
      if (!in.is_open()) continue;
      ++reads;
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!written_table(bytes, lines) && partial++ == 0) first_partial = bytes;
    } while (running);
  });
  int lost = 0;
  std::string history_fault;
  for (int pair = 0; pair < pairs; ++pair) {
    write(game.dir / "NEXT.DAT", low_table);
    fs::rename(game.dir / "NEXT.DAT", table);
    std::string command = "(";
    for (int copy = 0; copy < 2; ++copy)
      command += std::string(BRELK_ATTACK_BINARY) + " --headless --dir " + game.dir.string() + " --rtc '" +
                 dates[copy] + " 12:00:00' --keys " +
                 (game.scratch.path() / ("copy" + std::to_string(copy) + ".keys")).string() + " >/dev/null 2>&1 & ";
    command += "wait)";
    ASSERT_EQ(GameFolder::shell(command), 0);
    const std::string after = read_file(table);
    if (after.find("CopyA") == std::string::npos || after.find("CopyB") == std::string::npos) ++lost;
    // The history: its heading and, after this pair, pair + 1 lines of each.
    std::istringstream history(read_file(game.dir / "STATS.CSV"));
    std::string line;
    int heading = 0, of[2] = {0, 0}, other = 0;
    while (std::getline(history, line)) {
      if (line.rfind("date,", 0) == 0) ++heading;
      else if (line.rfind(dates[0], 0) == 0) ++of[0];
      else if (line.rfind(dates[1], 0) == 0) ++of[1];
      else ++other;
    }
    if (history_fault.empty() && (heading != 1 || of[0] != pair + 1 || of[1] != pair + 1 || other != 0))
      history_fault = "after pair " + std::to_string(pair) + ": " + std::to_string(heading) + " headings, " +
                      std::to_string(of[0]) + " and " + std::to_string(of[1]) + " lines, " + std::to_string(other) +
                      " others";
  }
  running = false;
  reader.join();
  EXPECT_EQ(lost, 0) << "of " << pairs << " pairs";
  EXPECT_EQ(history_fault, "");
  EXPECT_EQ(partial.load(), 0) << "of " << reads.load() << " reads; the first: " << first_partial;
  for (const char* temp : {"STATS.TMP", "HI_SCORE.TMP"}) EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / temp)));
}

// ---- What an attack on the game folder's files tried ----

constexpr uid_t kSomeoneElse = 65534;

// Every regular file under the game folder, read whole, for a text that
// must not have been copied there.
bool copied_into(const fs::path& dir, const std::string& text) {
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (fs::is_regular_file(entry.symlink_status()) && read_file(entry.path()).find(text) != std::string::npos)
      return true;
  return false;
}

std::size_t times_said(const std::string& output, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = output.find(line); at != std::string::npos; at = output.find(line, at + 1)) ++n;
  return n;
}

// Two games in one run, each left with Esc once it had started.
const std::string kTwoGames = std::string(kGameLeftWithEsc) + "+6000 key 1\n+3000 key Space\n+1000 key a\n+2000 key Esc\n" +
                              "+6000 key Space\n+6000 key Esc\n";

// STATS.CSV as a link to a private file outside the folder. A link that is
// not the player's own, or that leads to a file not theirs, is not
// followed: the file is neither read nor copied into the folder, the link
// stays, and the game says once that it cannot keep STATS.CSV. The
// player's own link to their own file is followed, and the saved history
// keeps that file's permission bits.
TEST(Attacks, AHistoryLinkIsFollowedOnlyWhereItAndItsFileAreThePlayers) {
  struct Case {
    const char* name;
    bool link_given_away, file_given_away, followed;
  };
  const bool root = ::geteuid() == 0;
  for (const Case& c : {Case{"another's link to my file", true, false, false},
                        Case{"my link to another's file", false, true, false},
                        Case{"my link to my file", false, false, true}}) {
    SCOPED_TRACE(c.name);
    GameFolder game;
    const fs::path outside = game.scratch.path() / "private.csv";
    std::string secret = std::string(kHeading) + "\r\nsecret line of a private file\r\n";
    fs::path target = outside;
    write(outside, secret);
    fs::permissions(outside, fs::perms(0600));
    if (c.file_given_away) {
      if (root) {
        ASSERT_EQ(::chown(outside.c_str(), kSomeoneElse, kSomeoneElse), 0);
      } else {
        target = "/etc/passwd";  // a file of the system's, not this user's
        secret = read_file(target).substr(0, 20);
      }
    }
    const fs::path link = game.dir / "STATS.CSV";
    fs::create_symlink(target, link);
    if (c.link_given_away) {
      if (!root) {
        std::printf("(not tried as this user: %s)\n", c.name);
        continue;
      }
      ASSERT_EQ(::lchown(link.c_str(), kSomeoneElse, kSomeoneElse), 0);
    }
    const std::string target_before = read_file(target);
    EXPECT_EQ(game.run(kTwoGames, "--stop-after 120000"), 0) << game.output;
    EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
    EXPECT_EQ(read_file(target), target_before);
    if (c.followed) {
      ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
      EXPECT_EQ(read_file(link).rfind(secret, 0), 0u);
      EXPECT_EQ(static_cast<unsigned>(fs::symlink_status(link).permissions()), 0600u);
    } else {
      ASSERT_TRUE(fs::is_symlink(link));
      EXPECT_EQ(fs::read_symlink(link), target);
      EXPECT_FALSE(copied_into(game.dir, secret.substr(secret.size() > 40 ? 40 : 0))) << "the file was copied";
      EXPECT_EQ(times_said(game.output, "The game cannot keep STATS.CSV"), 1u) << game.output;
    }
  }
}

// A link put at a temporary name again and again while games are saved
// (as `ln -sf` would, replacing the game's own temporary file) never
// becomes the saved file: the hall of fame and the history stay regular
// files of the folder, the file the link leads to is never written, and a
// save that lost its temporary file says so.
TEST(Attacks, ALinkPlantedAtATemporaryNameNeverBecomesTheSavedFile) {
  GameFolder game;
  const fs::path outside = game.scratch.path() / "outside";
  write(outside, "outside");
  std::string table;
  for (int i = 0; i < 10; ++i) table += "Keeper " + std::to_string(i) + std::string(12, ' ') + " -" + std::to_string(i + 1) + "\r\n";
  write(game.dir / "HI_SCORE.DAT", table);
  std::atomic<bool> running{true};
  std::thread planter([&] {
    int n = 0;
    while (running) {
      for (const char* temp : {"HI_SCORE.TMP", "STATS.TMP"}) {
        const fs::path planted = game.dir / ("planted" + std::to_string(n++ % 2));
        std::error_code ec;
        fs::create_symlink("../outside", planted, ec);
        fs::rename(planted, game.dir / temp, ec);
      }
    }
  });
  for (int run = 0; run < 5; ++run) {
    // The score of a game left at once enters this table: a name is asked.
    EXPECT_EQ(game.run(std::string(kGameLeftWithEsc) + "+6000 key Enter\n+6000 key Esc\n+6000 key Esc\n",
                       "--stop-after 120000"),
              0)
        << game.output;
    EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  }
  running = false;
  planter.join();
  EXPECT_EQ(read_file(outside), "outside");
  std::vector<std::string> lines;
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(game.dir / "HI_SCORE.DAT")));
  EXPECT_TRUE(written_table(read_file(game.dir / "HI_SCORE.DAT"), lines));
  const auto history = fs::symlink_status(game.dir / "STATS.CSV");
  EXPECT_TRUE(!fs::exists(history) || fs::is_regular_file(history)) << game.output;
}

// A FIFO or a folder at a temporary name is moved aside, and the saves go
// on: the history gets the game's line, the hall of fame its table, the
// settings their file; nothing waits on the FIFO, and what was moved is
// kept whole under a free name.
TEST(Attacks, WhatStandsAtATemporaryNameIsMovedAsideAndTheSavesGoOn) {
  GameFolder game;
  ASSERT_EQ(::mkfifo((game.dir / "STATS.TMP").c_str(), 0644), 0);
  fs::create_directory(game.dir / "HI_SCORE.TMP");
  write(game.dir / "HI_SCORE.TMP" / "inside", "kept");
  ASSERT_EQ(::mkfifo((game.dir / "SETTINGS.TMP").c_str(), 0644), 0);
  // Setup, Save Settings, back; a game; Quit.
  EXPECT_EQ(game.run("9100 key 4\n+1000 key 4\n+2000 key Esc\n+1000 key 1\n+3000 key Space\n+1000 key a\n+2000 key Esc\n"
                     "+6000 key Space\n+6000 key Esc\n",
                     "--stop-after 120000"),
            0)
      << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  std::vector<std::string> lines;
  EXPECT_TRUE(written_table(read_file(game.dir / "HI_SCORE.DAT"), lines));
  EXPECT_EQ(read_file(game.dir / "STATS.CSV").rfind(std::string(kHeading) + "\r\n1995-06-01", 0), 0u);
  EXPECT_TRUE(fs::is_regular_file(game.dir / "SETTINGS.DAT"));
  EXPECT_EQ(fs::symlink_status(game.dir / "STATS.T01").type(), fs::file_type::fifo);
  EXPECT_EQ(fs::symlink_status(game.dir / "SETTINGS.T01").type(), fs::file_type::fifo);
  EXPECT_EQ(read_file(game.dir / "HI_SCORE.T01" / "inside"), "kept");
  for (const char* temp : {"STATS.TMP", "HI_SCORE.TMP", "SETTINGS.TMP"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / temp))) << temp;
  EXPECT_NE(game.output.find("STATS.TMP was in the way of a save: moved to STATS.T01"), std::string::npos)
      << game.output;
}

// A dangling link at STATS.CSV is left alone and said once a run, not at
// every game.
TEST(Attacks, ADanglingHistoryLinkIsSaidOnceARun) {
  GameFolder game;
  fs::create_symlink("gone.csv", game.dir / "STATS.CSV");
  EXPECT_EQ(game.run(kTwoGames, "--stop-after 120000"), 0) << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  EXPECT_TRUE(fs::is_symlink(game.dir / "STATS.CSV"));
  EXPECT_FALSE(fs::exists(game.dir / "gone.csv"));
  EXPECT_EQ(times_said(game.output, "The game cannot keep STATS.CSV"), 1u) << game.output;
}

// A disk that takes no more than a few kilobytes of a file (a limit on the
// size of the files the program writes): the history's save fails, its
// old file stays whole and no temporary file is left, and the game says so
// after every game that lost its line.
TEST(Attacks, AFullDiskLosesNoOldLineAndIsSaidAfterEveryGame) {
  GameFolder game;
  std::string history = std::string(kHeading) + "\r\n";
  for (int i = 0; i < 400; ++i) history += "1995-05-01 10:00:00,1,1,100,5,0,0,20.0,15,100,A=5/0/0 B=1/0/0\r\n";
  write(game.dir / "STATS.CSV", history);
  const fs::path keys = game.scratch.path() / "full.keys", out = game.scratch.path() / "full.txt";
  std::ofstream(keys) << kTwoGames;
  // bash counts the limit in blocks of 1024 bytes; a file written past it
  // fails with EFBIG once SIGXFSZ is ignored.
  const int code = GameFolder::shell("bash -c \"trap '' XFSZ; ulimit -f 16; exec " + std::string(BRELK_ATTACK_BINARY) +
                                     " --headless --dir " + game.dir.string() +
                                     " --rtc '1995-06-01 12:00:00' --stop-after 120000 --keys " + keys.string() +
                                     "\" > " + out.string() + " 2>&1");
  const std::string output = read_file(out);
  EXPECT_EQ(code, 0) << output;
  EXPECT_TRUE(has_framed_exit_message(output)) << output;
  EXPECT_EQ(read_file(game.dir / "STATS.CSV"), history);
  EXPECT_FALSE(fs::exists(fs::symlink_status(game.dir / "STATS.TMP")));
  EXPECT_EQ(times_said(output, "STATS.CSV could not be saved"), 2u) << output;
}

// Something at SETTINGS.DAT that the game cannot keep is said on the setup
// menu the first time it is opened in a run, and not again.
TEST(Attacks, ASettingsFileTheGameCannotKeepIsSaidOnceOnTheSetupMenu) {
  GameFolder game;
  ASSERT_EQ(::mkfifo((game.dir / "SETTINGS.DAT").c_str(), 0644), 0);
  // Setup, back, Setup again, back, Quit.
  EXPECT_EQ(game.run("9100 key 4\n+1000 key Esc\n+1000 key 4\n+1000 key Esc\n+1000 key Esc\n", "--stop-after 60000"), 0)
      << game.output;
  EXPECT_TRUE(has_framed_exit_message(game.output)) << game.output;
  EXPECT_EQ(times_said(game.output, "The game cannot keep SETTINGS.DAT"), 1u) << game.output;
  EXPECT_EQ(fs::symlink_status(game.dir / "SETTINGS.DAT").type(), fs::file_type::fifo);
}

}  // namespace
