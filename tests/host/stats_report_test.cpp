// brelk-attack --stats: the game history STATS.CSV read back and shown as
// a table, a trend and a keyboard of per-key accuracy.
#include "host/stats_report.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "tests/host/support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using host_test::ScratchDir;

constexpr const char* kHeading =
    "date,first_level,last_level,score,hits,wrong_keys,bombs_lost,play_seconds,chars_per_minute,accuracy_percent,keys";

// One game's line as the game writes it (without its line end).
std::string game_line(int day, int first, int last, long score, long hits, long wrong, long lost, int cpm, int accuracy,
                      const std::string& keys) {
  char date[32];
  std::snprintf(date, sizeof date, "2026-11-%02d 18:%02d:00", day, day);
  return std::string(date) + "," + std::to_string(first) + "," + std::to_string(last) + "," + std::to_string(score) +
         "," + std::to_string(hits) + "," + std::to_string(wrong) + "," + std::to_string(lost) + ",60.0," +
         std::to_string(cpm) + "," + std::to_string(accuracy) + "," + keys;
}

// Game `i` (1..25) of the fixture history.
std::string fixture_game(int i) {
  std::string keys;
  if (i <= 15) keys = "Q=9/0/0";  // Q played only before the last ten games
  // Lines of the game as it writes them now: four figures a key, the
  // fourth the presses meant for it.
  if (i >= 16 && i <= 24) keys = "F=9/0/0/1 J=10/1/0/0";
  // A line written before the fourth figure, its wrong presses strays.
  // Quoted: it holds ',' and '"' (doubled); ':' counts for ';', '"' for '\''.
  if (i == 25) keys = "\"A=5/1/0 ;=3/0/1 :=1/1/0 ,=2/0/0 \"\"=1/0/1 '=1/0/0\"";
  const int first = 1 + i / 10;
  return game_line(i, first, first + i % 3, 150L * i + (i % 3) * 7, 40 + i, i % 4, i % 5, i == 1 ? 83 : 80 + 2 * i,
                   70 + i, keys);
}

// 25 games and a practice round, with damaged and foreign lines between them.
std::string fixture_file() {
  std::string file = std::string(kHeading) + "\r\n";
  for (int i = 1; i <= 25; ++i) {
    // Game 23 ends in a lone LF, game 25 in no line end at all.
    file += fixture_game(i) + (i == 25 ? "" : i == 23 ? "\n" : "\r\n");
    if (i == 3) file += "2026-11-03 18:00:00,1,1,100\r\n";  // cut short
    if (i == 7) {
      std::string with_nul = fixture_game(7);
      with_nul[25] = '\0';
      file += with_nul + "\r\n";
    }
    if (i == 12) file += fixture_game(12) + ",extra\r\n";  // twelve fields
    if (i == 15) {
      // A game's line but for its length: longer than any the game writes.
      std::string keys;
      while (keys.size() < 3500) keys += "Q=1/0/0 ";
      file += game_line(15, 1, 1, 1, 1, 0, 0, 999, 99, keys) + "\r\n";
    }
    if (i == 20) file += "player's note \x1b[31m red \x1b]0;title\x07\r\n";
    if (i == 22) file += "2026-11-22 18:00:00,1,1,5,5,0,0,1.0,5,100,\"A=1/0/0\r\n";  // no closing quote
    if (i == 24) file += "2026-11-24 18:00:00,1,1,5,5,0,0,1.00,5,100,\r\n";  // two decimals
    if (i == 24) file += "2026-11-24 19:00:00,0,0,0,10,0,0,6.0,100,100,F=10/0/0/0\r\n";  // a practice round
  }
  return file;
}

StatsHistory history_of(const std::string& text, const ScratchDir& scratch) {
  scratch.write("STATS.CSV", text);
  StatsRead read = read_stats_file(scratch / "STATS.CSV");
  EXPECT_EQ(read.error, "");
  return read.history;
}

// What run_stats_report prints for --dir on `dir`.
struct Outcome {
  int code;
  std::string out, err;
};
Outcome run_stats(const fs::path& dir, bool colour = false) {
  Options options;
  options.stats = true;
  options.dir = dir;
  std::ostringstream out, err;
  const int code = run_stats_report(options, out, err, colour);
  return {code, out.str(), err.str()};
}

// run_stats in a child process that has given up root for the ordinary
// user nobody (65534 where there is no such entry), after giving that user
// `dir` and what is in it. The child first checks that it reaches the
// files, so that a folder it cannot enter is not taken for the file's own
// permissions.
Outcome run_stats_as_ordinary_user(const fs::path& dir) {
  const passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody ? nobody->pw_uid : 65534;
  const gid_t gid = nobody ? nobody->pw_gid : 65534;
  EXPECT_NE(uid, 0u);
  EXPECT_EQ(::chown(dir.c_str(), uid, gid), 0) << std::strerror(errno);
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path() << ": " << std::strerror(errno);
  }
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {-1, "", ""};
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string report;
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
      report = std::string("cannot become the ordinary user: ") + std::strerror(errno);
    } else if (::access(dir.c_str(), X_OK) != 0) {
      report = "the ordinary user cannot enter " + dir.string() + ": " + std::strerror(errno);
    } else {
      const Outcome run = run_stats(dir);
      report = std::to_string(run.code) + '\n' + std::to_string(run.out.size()) + '\n' + run.out + run.err;
    }
    for (std::size_t at = 0; at < report.size();) {
      const ssize_t n = ::write(pipe_fds[1], report.data() + at, report.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child as the ordinary user ended with " << status;
  std::istringstream in(report);
  int code = 0;
  std::size_t out_size = 0;
  if (!(in >> code) || in.get() != '\n' || !(in >> out_size) || in.get() != '\n') {
    ADD_FAILURE() << report;
    return {-1, "", ""};
  }
  const std::string rest = report.substr(static_cast<std::size_t>(in.tellg()));
  return {code, rest.substr(0, out_size), rest.substr(std::min(out_size, rest.size()))};
}

TEST(StatsReport, NoGamesWhenThereIsNoHistory) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // nothing: no STATS.CSV at all
  };
  const Case cases[] = {
      {"no file", std::nullopt},
      {"empty", ""},
      {"heading only", std::string(kHeading) + "\r\n"},
      {"damaged only", std::string(kHeading) + "\r\nnot a game\r\n2026-11-01 18:00:00,1,1\r\n" +
                           std::string("\0\0\0\r\n", 5) + "\x1a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    if (c.file) scratch.write("STATS.CSV", *c.file);
    const Outcome run = run_stats(scratch.path());
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "no games played yet\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST(StatsReport, ParsesTheGamesLineAndRefusesOthers) {
  const std::optional<StatsGame> game =
      parse_stats_line("2026-11-25 18:25:00,3,4,3757,65,1,0,60.0,130,95,\"A=5/1/0 ,=2/0/0 \"\"=1/0/1 a=1/0/0\"");
  ASSERT_TRUE(game);
  EXPECT_STREQ(game->date, "2026-11-25 18:25:00");
  EXPECT_EQ(game->first_level, 3);
  EXPECT_EQ(game->last_level, 4);
  EXPECT_EQ(game->score, 3757);
  EXPECT_EQ(game->lost, 0);
  EXPECT_EQ(game->play_tenths, 600);
  EXPECT_EQ(game->cpm, 130);
  EXPECT_EQ(game->accuracy, 95);
  EXPECT_EQ(game->keys[static_cast<unsigned char>('A')].hits, 6);  // 'a' counts under 'A'
  EXPECT_EQ(game->keys[static_cast<unsigned char>('A')].wrong, 1);
  EXPECT_EQ(game->keys[static_cast<unsigned char>(',')].hits, 2);
  EXPECT_EQ(game->keys[static_cast<unsigned char>('"')].lost, 1);

  const std::string good = "2026-11-01 18:00:00,1,1,10,5,0,0,6.5,46,100,";
  ASSERT_TRUE(parse_stats_line(good));
  const char* const bad[] = {
      "2026-11-01 18:00:00,1,1,10,5,0,0,6.5,46,100",            // ten fields
      "2026-11-01 18:00:00,1,1,10,5,0,0,6.5,46,100,,",          // twelve
      "2026-11-1 18:00:00,1,1,10,5,0,0,6.5,46,100,",            // date's shape
      "2026-11-01 18:00:00,1,1,-10,5,0,0,6.5,46,100,",          // a sign
      "2026-11-01 18:00:00,1,1,10,5,0,0,6,46,100,",             // no decimal
      "2026-11-01 18:00:00,1,1,10,5,0,0,.5,46,100,",            // no whole seconds
      "2026-11-01 18:00:00,1,1,10,5,0,0,6.5,46,100,A=1\"/0/0",  // a quote in an unquoted field
      "2026-11-01 18:00:00,1,1,10,5,0,0,6.5,46,100,\"A=1/0/0\"x",
      "2026-11-01 18:00:00,1,1,10,5,0,0,6.5,46,,",
  };
  for (const char* line : bad) EXPECT_FALSE(parse_stats_line(line)) << line;
}

// The fixture: exactly the last 20 of its 25 games, in order, with their
// figures (the round marked as practice); the trend from the first five
// games to the last five, pooled; the keyboard over the last ten lines,
// the strays apart. Nothing of the damaged lines shows.
TEST(StatsReport, ShowsTheLastTwentyGamesTrendAndKeyboard) {
  ScratchDir scratch;
  scratch.write("STATS.CSV", fixture_file());
  const Outcome run = run_stats(scratch.path());
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  const std::string expected = R"(Your last 20 games of 26:
Date                 Levels    Score  cpm  wpm  Accuracy  Bombs lost
2026-11-07 18:07:00  1-2        1057   94   19       90%           2
2026-11-08 18:08:00  1-3        1214   96   19       94%           3
2026-11-09 18:09:00  1          1350   98   20       90%           4
2026-11-10 18:10:00  2-3        1507  100   20       96%           0
2026-11-11 18:11:00  2-4        1664  102   20       92%           1
2026-11-12 18:12:00  2          1800  104   21       96%           2
2026-11-13 18:13:00  2-3        1957  106   21       92%           3
2026-11-14 18:14:00  2-4        2114  108   22       90%           4
2026-11-15 18:15:00  2          2250  110   22       94%           0
2026-11-16 18:16:00  2-3        2407  112   22       98%           1
2026-11-17 18:17:00  2-4        2564  114   23       95%           2
2026-11-18 18:18:00  2          2700  116   23       92%           3
2026-11-19 18:19:00  2-3        2857  118   24       89%           4
2026-11-20 18:20:00  3-5        3014  120   24      100%           0
2026-11-21 18:21:00  3          3150  122   24       96%           1
2026-11-22 18:22:00  3-4        3307  124   25       93%           2
2026-11-23 18:23:00  3-5        3464  126   25       91%           3
2026-11-24 18:24:00  3          3600  128   26       94%           4
2026-11-24 19:00:00  practice      0  100   20      100%           0
2026-11-25 18:25:00  3-4        3757  130   26       98%           0

Progress from your first five games to your last five:
Speed: 43 -> 63 cpm (+20)   Accuracy: 92% -> 94% (+2)

Accuracy per key over your last 10 games (hits of its bombs, lost and mistyped ones, %):
  `    1    2    3    4    5    6    7    8    9    0    -    =
  --   --   --   --   --   --   --   --   --   --   --   --   --
    Q    W    E    R    T    Y    U    I    O    P    [    ]    \
    --   --   --   --   --   --   --   --   --   --   --   --   --
      A    S    D    F    G    H    J    K    L    ;    '
     100   --   --   91   --   --  100   --   --   80   66
        Z    X    C    V    B    N    M    ,    .    /
        --   --   --   --   --   --   --  100   --   --
Stray keys (no bomb near them):  J 8  A 1  ; 1
)";
  EXPECT_EQ(run.out, expected);
}

// Figures beyond what the game counts read as the largest it counts
// (2147483647), and what is made of them (sums, means, percentages) stays
// right; the ` and \ keys are on the keyboard with the others.
TEST(StatsReport, HugeFiguresAreTheLargestAndTheirSumsStayRight) {
  const std::string huge = "99999999999";
  std::string file = std::string(kHeading) + "\r\n";
  for (int day = 1; day <= 10; ++day)
    file += "2026-11-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + " 18:00:00,1,1," + huge + "," + huge +
            ",0," + huge + ",1.0," + huge + ",100,`=" + huge + "/0/" + huge + "/" + huge + " \\=1/1/0 ~=" + huge + "/" +
            huge + "/0/0\r\n";
  ScratchDir scratch;
  const Outcome run = run_stats([&] {
    scratch.write("STATS.CSV", file);
    return scratch.path();
  }());
  EXPECT_EQ(run.code, 0);
  // Half the events hits: 50 %, from the counts.
  EXPECT_NE(run.out.find("2026-11-10 18:00:00  1       2147483647  2147483647  429496729       50%  2147483647\n"),
            std::string::npos)
      << run.out;
  // Five games pooled: 5 x 2147483647 hits in 5 s, 128849018820 a minute.
  EXPECT_NE(run.out.find("Speed: 128849018820 -> 128849018820 cpm (+0)   Accuracy: 50% -> 50% (+0)"),
            std::string::npos)
      << run.out;
  // ` and ~ together: 20 x 2147483647 hits of 40 x 2147483647 chances, 50 %;
  // \ hit once, its stray apart: 100 %.
  EXPECT_NE(run.out.find("  `    1    2    3    4    5    6    7    8    9    0    -    =\n  50   --"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("    Q    W    E    R    T    Y    U    I    O    P    [    ]    \\\n"
                         "    --   --   --   --   --   --   --   --   --   --   --   --  100\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Stray keys (no bomb near them):  ` 21474836470  \\ 10\n"), std::string::npos) << run.out;
}

TEST(StatsReport, TrendPoolsTheFirstAndLastFiveGames) {
  struct Game {
    long hits, wrong, lost, tenths;
  };
  struct Case {
    const char* name;
    std::vector<Game> games;  // practice rounds are marked by a hits of -1 before them
    std::string expected;
  };
  const Game steady{100, 0, 0, 600};
  const Case cases[] = {
      // A game quit after 0.3 s with one hit (200 a minute, 100 %) weighs
      // as little as it played: 401 hits in 240.3 s, 100.1 a minute; 401
      // of 441 hits and misses.
      {"a short game weighs little",
       {{1, 0, 0, 3}, {90, 10, 0, 600}, {90, 10, 0, 600}, {90, 5, 5, 600}, {130, 10, 0, 600},
        steady, steady, steady, steady, {150, 0, 0, 600}},
       "Speed: 100 -> 110 cpm (+10)   Accuracy: 90% -> 100% (+10)"},
      // 500 hits of 500 + 3 misses: 99.4 %, rounded down.
      {"accuracy rounded down",
       {steady, steady, steady, steady, steady, {100, 1, 0, 600}, steady, steady, {100, 0, 2, 600}, steady},
       "Speed: 100 -> 100 cpm (+0)   Accuracy: 100% -> 99% (-1)"},
      {"nine games", {steady, steady, steady, steady, steady, steady, steady, steady, steady},
       "Progress: shown from 10 games on (9 played)."},
      // Rounds are no games of the trend: nine games and two rounds.
      {"practice rounds left out",
       {steady, steady, steady, steady, steady, {-1, 0, 0, 0}, steady, steady, steady, {-1, 0, 0, 0}, steady},
       "Progress: shown from 10 games on (9 played)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatsHistory history;
    for (const Game& g : c.games) {
      StatsGame game;
      std::strcpy(game.date, "2026-11-01 18:00:00");
      game.first_level = game.last_level = g.hits < 0 ? 0 : 1;
      game.hits = g.hits < 0 ? 500 : g.hits;
      game.wrong = g.wrong;
      game.lost = g.lost;
      game.play_tenths = g.hits < 0 ? 10 : g.tenths;
      history.add(game);
    }
    const std::string report = format_stats_report(history, false);
    EXPECT_NE(report.find("\n" + c.expected + "\n"), std::string::npos) << report;
  }
}

// The figures are coloured when asked, by the shown percentage: green from
// 95, yellow from 80, red below; "--" and the labels never.
TEST(StatsReport, ColoursTheKeyboardsFiguresOnlyWhenAsked) {
  ScratchDir scratch;
  const StatsHistory history = history_of(fixture_file(), scratch);
  const std::string plain = format_stats_report(history, false);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  const std::string coloured = format_stats_report(history, true);
  const std::string keyboard = coloured.substr(coloured.find("Accuracy per key"));
  EXPECT_NE(keyboard.find("  \x1b[32m100\x1b[0m"), std::string::npos) << keyboard;  // J
  EXPECT_NE(keyboard.find(" \x1b[33m80\x1b[0m"), std::string::npos) << keyboard;    // ;
  EXPECT_NE(keyboard.find(" \x1b[33m91\x1b[0m"), std::string::npos) << keyboard;    // F
  EXPECT_NE(keyboard.find(" \x1b[31m66\x1b[0m"), std::string::npos) << keyboard;    // '
  EXPECT_EQ(keyboard.find("\x1b[32m--"), std::string::npos);
  // Only the keyboard: the table before it stays plain.
  EXPECT_EQ(coloured.substr(0, coloured.find("Accuracy per key")), plain.substr(0, plain.find("Accuracy per key")));
}

// Colour goes to a terminal only, and not when TERM is dumb or unset or
// NO_COLOR is set (even empty).
TEST(StatsReport, ColourOnlyForATerminalThatWantsIt) {
  struct Case {
    bool terminal;
    const char* term;      // nullptr: unset
    const char* no_color;  // nullptr: unset
    bool expected;
  };
  const Case cases[] = {
      {true, "xterm-256color", nullptr, true}, {false, "xterm-256color", nullptr, false},
      {true, "dumb", nullptr, false},          {true, nullptr, nullptr, false},
      {true, "xterm", "1", false},             {true, "xterm", "", false},
  };
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  const int not_terminal = ::open("/dev/null", O_WRONLY);
  std::fflush(stdout);
  const int saved_stdout = ::dup(STDOUT_FILENO);
  auto saved_env = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const std::optional<std::string> saved_term = saved_env("TERM"), saved_no_color = saved_env("NO_COLOR");
  auto set_env = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
  std::vector<bool> got;
  for (const Case& c : cases) {
    ::dup2(c.terminal ? terminal : not_terminal, STDOUT_FILENO);
    set_env("TERM", c.term);
    set_env("NO_COLOR", c.no_color);
    got.push_back(stats_colour_wanted());
  }
  ::dup2(saved_stdout, STDOUT_FILENO);
  set_env("TERM", saved_term ? saved_term->c_str() : nullptr);
  set_env("NO_COLOR", saved_no_color ? saved_no_color->c_str() : nullptr);
  for (int fd : {saved_stdout, terminal, not_terminal, master}) ::close(fd);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(got[i], cases[i].expected) << "case " << i << ": terminal " << cases[i].terminal << ", TERM "
                                         << (cases[i].term ? cases[i].term : "unset") << ", NO_COLOR "
                                         << (cases[i].no_color ? cases[i].no_color : "unset");
  }
}

// Lines of any length and NUL bytes cost only what a game's line does and
// do not hide the games around them; only whole lines of a game count.
TEST(StatsReport, HostileLinesAreSkippedWithoutHidingGames) {
  ScratchDir scratch;
  std::string file = std::string(kHeading) + "\r\n" + game_line(1, 1, 1, 10, 5, 0, 0, 50, 100, "") + "\r\n";
  file += std::string(20 * 1024 * 1024, 'x') + "\r\n";       // 20 MiB in one line
  file += std::string(100000, '\0') + "\n";                   // NULs
  std::string long_game = game_line(2, 1, 1, 10, 5, 0, 0, 60, 100, "");
  long_game.resize(kStatsMaxLine + 1, 'x');                   // one byte too long
  file += long_game + "\n";
  std::string longest = game_line(3, 1, 1, 10, 5, 0, 0, 70, 100, "\"");
  longest += std::string(kStatsMaxLine - 2 - longest.size(), 'x') + "\"\r";  // the bound, CR included
  file += longest + "\n";
  file += game_line(4, 1, 1, 10, 5, 0, 0, 80, 100, "") + "\r\n";
  const StatsHistory history = history_of(file, scratch);
  ASSERT_EQ(history.games, 3);
  EXPECT_EQ(history.recent[0].cpm, 50);
  EXPECT_EQ(history.recent[1].cpm, 70);
  EXPECT_EQ(history.recent[2].cpm, 80);
}

// A STATS.CSV that is there but cannot be read: one line on standard
// error naming it, exit code 1, nothing on standard output.
TEST(StatsReport, UnreadableFileIsOneLineAndExitOne) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
    const char* why;
  };
  const Case cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "it is a folder"},
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is not a regular file"},
      {"a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "it is not a regular file"},
      {"no permission",
       [](const fs::path& file) {
         std::ofstream(file) << kHeading << "\r\n";
         fs::permissions(file, fs::perms::none);
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir scratch;
    c.make(scratch / "STATS.CSV");
    // Root reads a file whatever its permissions: as root, the case with
    // none runs as an ordinary user who owns the folder and the file.
    const bool as_user = std::string(c.name) == "no permission" && ::geteuid() == 0;
    const Outcome run = as_user ? run_stats_as_ordinary_user(scratch.path()) : run_stats(scratch.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "brelk-attack: cannot read the game history " + (scratch / "STATS.CSV").string() + ": " +
                           std::string(c.why) + "\n");
  }
}

// The file is found as the game finds it, without regard to case; a path
// with control characters is shown escaped; a --dir that is no folder is
// an unusable game folder (2).
TEST(StatsReport, FindsTheFileAsTheGameDoesAndShowsPathsSafely) {
  ScratchDir scratch;
  scratch.write("stats.csv", std::string(kHeading) + "\r\n" + game_line(1, 2, 2, 10, 5, 0, 0, 50, 100, "") + "\r\n");
  EXPECT_NE(run_stats(scratch.path()).out.find("Your 1 game:\n"), std::string::npos);

  const fs::path odd = scratch / "game\x1b[2J";
  fs::create_directories(odd / "STATS.CSV");
  const Outcome unreadable = run_stats(odd);
  EXPECT_EQ(unreadable.code, 1);
  EXPECT_EQ(unreadable.err.find('\x1b'), std::string::npos) << unreadable.err;
  EXPECT_NE(unreadable.err.find("game\\x1b[2J"), std::string::npos) << unreadable.err;

  const Outcome missing = run_stats(scratch / "missing");
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("is not a directory"), std::string::npos) << missing.err;
}

TEST(StatsReport, TakesOnlyDirBesideIt) {
  EXPECT_TRUE(parse_options({"--stats", "--dir", "game"}).options);
  EXPECT_TRUE(parse_options({"--stats", "--help"}).options);
  const std::vector<std::string> run_options[] = {
      {"--headless"}, {"--keys", "k"}, {"--audio", "a.wav"}, {"--rtc", "2024-01-01 00:00:00"}, {"--no-vga"},
      {"--stop-after", "5"}, {"--frame-trace", "t"}, {"--fullscreen"}, {"--record", "r"}};
  for (const std::vector<std::string>& option : run_options) {
    std::vector<std::string> args = {"--stats"};
    args.insert(args.end(), option.begin(), option.end());
    EXPECT_EQ(parse_options(args).error, option[0] + " cannot be used with --stats");
  }
}

// The program itself: brelk-attack --stats --dir on a game folder, and on
// the default folder (XDG_DATA_HOME), which it does not create.
fs::path program_path() {
#ifdef BRELK_ATTACK_BINARY
  return BRELK_ATTACK_BINARY;
#else
  // The test program is BUILD/tests/host_tests, the game BUILD/host/brelk-attack.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "host" / "brelk-attack";
#endif
}

Outcome run_program(const std::string& arguments, const ScratchDir& scratch) {
  const std::string command = program_path().string() + " " + arguments + " >" + (scratch / "out").string() + " 2>" +
                              (scratch / "err").string() + " </dev/null";
  const int status = std::system(command.c_str());
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, host_test::read_file(scratch / "out"),
          host_test::read_file(scratch / "err")};
  fs::remove(scratch / "out");
  fs::remove(scratch / "err");
  return run;
}

TEST(StatsReport, TheProgramPrintsTheReportAndExits) {
  ASSERT_TRUE(fs::exists(program_path())) << program_path() << " is not built";
  ScratchDir scratch;
  const fs::path game = scratch / "game";
  fs::create_directory(game);
  std::ofstream(game / "STATS.CSV", std::ios::binary) << fixture_file();
  const Outcome in_process = run_stats(game);
  const Outcome run = run_program("--stats --dir " + game.string(), scratch);
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, in_process.out);  // plain: standard output is a file
  EXPECT_EQ(run.out.rfind("Your last 20 games of 26:\n", 0), 0u) << run.out;

  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> saved_xdg = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
  ::setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
  const Outcome fresh = run_program("--stats", scratch);
  EXPECT_EQ(fresh.code, 0);
  EXPECT_EQ(fresh.out, "no games played yet\n");
  EXPECT_EQ(fresh.err, "");
  EXPECT_FALSE(fs::exists(scratch / "data")) << "--stats created the game folder";
  fs::create_directories(scratch / "data" / "brelk-attack");
  fs::copy_file(game / "STATS.CSV", scratch / "data" / "brelk-attack" / "STATS.CSV");
  const Outcome seeded = run_program("--stats", scratch);
  saved_xdg ? ::setenv("XDG_DATA_HOME", saved_xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(seeded.code, 0);
  EXPECT_EQ(seeded.out, in_process.out);

  const Outcome bad = run_program("--stats --headless", scratch);
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "brelk-attack: --headless cannot be used with --stats\n");
}

}  // namespace
}  // namespace host
