/*
 * Checks the command line at two levels: option parsing and the printed texts are called directly,
 * while whole runs go through run_command_line with string streams for both outputs. Whole runs
 * are given a program that returns 7, so 7 means that it ran, 2 a refusal and 0 an answer such as
 * the help. The global g_started is shared between runs and has to be cleared before a run whose
 * effect on it is checked. Runs that touch files work in a scratch folder, and the tests of the
 * default folder change XDG_DATA_HOME for the whole process and put it back at the end.
 */
#include "host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <sstream>

#include "host/game_folder.h"
#include "tests/host/support.h"

namespace host {
namespace {

using host_test::line_count;
using host_test::run_command_line;
namespace programs = host_test::programs;

TEST(Options, ParsesEveryOption) {
  // Both ways of giving a value are mixed here: --audio=o.wav joins it with an equals sign, the
  // other value options take the next argument.
  const ParsedOptions p =
      parse_options({"--headless", "--dir", "game", "--settings", "s.settings", "--keys", "k.txt", "--audio=o.wav",
                     "--rtc", "2024-02-29 23:59:58", "--no-vga", "--stop-after", "1500"});
  // Has to be an ASSERT: the next line dereferences the optional, which is empty when parsing
  // failed.
  ASSERT_TRUE(p.options) << p.error;
  const Options& o = *p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dir, std::filesystem::path("game"));
  EXPECT_EQ(o.settings, std::filesystem::path("s.settings"));
  EXPECT_EQ(o.keys, std::filesystem::path("k.txt"));
  EXPECT_EQ(o.audio, std::filesystem::path("o.wav"));
  // 29 February is accepted because 2024 is a leap year; the same day in 2023 is among the refused
  // values of BadArgumentsExitTwoWithOneLine.
  EXPECT_EQ(o.rtc, (pc::DateTime{2024, 2, 29, 23, 59, 58}));
  // The flag is a negative one: has_vga is true unless --no-vga clears it.
  EXPECT_FALSE(o.has_vga);
  EXPECT_EQ(o.stop_after_ms, 1500);
}

TEST(Options, Defaults) {
  const ParsedOptions p = parse_options({});
  ASSERT_TRUE(p.options);
  EXPECT_FALSE(p.options->headless);
  EXPECT_TRUE(p.options->has_vga);
  // In milliseconds, so a run without --stop-after has a limit of ten minutes.
  EXPECT_EQ(p.options->stop_after_ms, 600'000);
  EXPECT_FALSE(p.options->rtc);
  // The parser leaves the folder unset rather than filling in the default one, so a caller can
  // tell that --dir was not given.
  EXPECT_FALSE(p.options->dir);
}

// Each bad command line is refused in one line on standard error, with exit
// code 2, and the program never starts.
TEST(Options, BadArgumentsExitTwoWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // part of the message
  };
  // The values lie just past what is taken: month 13, hour 24, a date without a time, a stop time
  // of 0. A sign is refused even in +5, and 99999999999999999999 does not fit in 64 bits. The last
  // cases are well-formed options that fail for another reason: an option that does not go with
  // --headless, a missing file or folder, and two options that exclude each other.
  const Case cases[] = {
      {{"--headless", "--bogus"}, "unknown option --bogus"},
      {{"--headless", "stray"}, "unexpected argument 'stray'"},
      {{"--headless", "--keys"}, "--keys needs a value"},
      {{"--headless", "--dir="}, "--dir needs a value"},
      {{"--headless", "--no-vga=1"}, "--no-vga takes no value"},
      {{"--headless", "--rtc", "2024-13-01 00:00:00"}, "--rtc wants"},
      {{"--headless", "--rtc", "2023-02-29 00:00:00"}, "--rtc wants"},
      {{"--headless", "--rtc", "2024-01-01"}, "--rtc wants"},
      {{"--headless", "--rtc", "2024-01-01 24:00:00"}, "--rtc wants"},
      {{"--headless", "--stop-after", "ten"}, "--stop-after wants"},
      {{"--headless", "--stop-after", "0"}, "--stop-after wants"},
      {{"--headless", "--stop-after", "-5"}, "--stop-after wants"},
      {{"--headless", "--stop-after", "+5"}, "--stop-after wants"},
      {{"--headless", "--stop-after", "99999999999999999999"}, "--stop-after wants"},
      {{"--headless", "--fullscreen"}, "--fullscreen is an option of the window"},
      {{"--headless", "--keys", "/nonexistent/keys.txt"}, "/nonexistent/keys.txt: no such key script"},
      {{"--headless", "--dir", "/nonexistent/game"}, "is not a directory"},
      {{"--stats", "--settings", "s.settings"}, "--settings cannot be used with --stats"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::ostringstream out, err;
    // The flag is global, so a value left by an earlier run would make the check below
    // meaningless.
    programs::g_started = false;
    EXPECT_EQ(run_command_line(c.args, programs::return_seven, out, err), 2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(line_count(err.str()), 1) << err.str();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with the program's name.
    EXPECT_EQ(err.str().rfind("brelk-attack: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
  }
}

// --help and --version answer on standard output with exit code 0 and the
// program never starts, whatever other options stand beside them.
TEST(Options, HelpAndVersionPrintAndExitZero) {
  struct Case {
    std::vector<std::string> args;
    std::string expected_start;
  };
  // The third case names a folder that does not exist, which by itself ends with exit code 2; the
  // help has to be answered before the folder is looked at.
  const Case cases[] = {
      {{"--help"}, "usage: brelk-attack "},
      {{"-h"}, "usage: brelk-attack "},
      {{"--headless", "--dir", "/nonexistent", "--help"}, "usage: brelk-attack "},
      {{"--version"}, "brelk-attack " BRELK_VERSION "\n"},
      {{"--headless", "--version"}, "brelk-attack " BRELK_VERSION "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::ostringstream out, err;
    programs::g_started = false;
    EXPECT_EQ(run_command_line(c.args, programs::return_seven, out, err), 0);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(out.str().rfind(c.expected_start, 0), 0u) << out.str();
    EXPECT_EQ(err.str(), "");
  }
  // The loop compares only the start of the output; this pins the whole version text, with nothing
  // after the line end.
  EXPECT_EQ(version_text(), "brelk-attack " BRELK_VERSION "\n");
  EXPECT_EQ(parse_options({"--version=1"}).error, "--version takes no value");
}

// The option table is what the parser accepts: each flag alone, each value
// option with a value, and every one of them listed in --help with its text.
TEST(Options, TableMatchesParserAndHelp) {
  const std::string help = usage_text();
  for (const OptionHelp& option : option_table()) {
    SCOPED_TRACE(std::string(option.name));
    // The name alone comes first: for a flag that is the complete command line, for a value option
    // it has to fail until a value is added below.
    std::vector<std::string> args{std::string(option.name)};
    if (!option.value.empty()) {
      EXPECT_EQ(parse_options(args).error, std::string(option.name) + " needs a value");
      // The parser checks the form of --rtc and --stop-after itself, so these need a real date and
      // a positive number. For the others x will do, even as a folder or file name, because
      // parsing does not ask whether it exists.
      args.push_back(option.name == "--rtc" ? "2024-01-01 00:00:00" : option.name == "--stop-after" ? "5" : "x");
    }
    EXPECT_TRUE(parse_options(args).options) << parse_options(args).error;
    std::string label = "  " + std::string(option.name);
    if (!option.value.empty()) label.append(" ").append(option.value);
    // The label has to start a line and end at a blank or a line end, depending on whether its
    // text follows beside it or below. Without that end, an option would also be found in a longer
    // one that begins with the same letters.
    EXPECT_TRUE(help.find("\n" + label + " ") != std::string::npos || help.find("\n" + label + "\n") != std::string::npos)
        << help;
    // The help text is wrapped: compare it word by word.
    std::istringstream words{std::string(option.help)};
    // Line ends become blanks and a run of blanks becomes one, so a text wrapped as "a", line end,
    // six blanks, "b" reads "a b", the same form that joined gets below.
    std::string collapsed_help;
    for (char c : help) {
      if (c == '\n') c = ' ';
      if (c == ' ' && !collapsed_help.empty() && collapsed_help.back() == ' ') continue;
      collapsed_help += c;
    }
    std::string joined, word;
    while (words >> word) joined += (joined.empty() ? "" : " ") + word;
    EXPECT_NE(collapsed_help.find(joined), std::string::npos) << joined;
  }
  // The lambda is called on the spot, and the vector it returns lives until the loop ends. getline
  // drops the line end, so the 79 characters do not include it.
  for (const std::string& line : [&] {
         std::vector<std::string> lines;
         std::istringstream in(help);
         for (std::string l; std::getline(in, l);) lines.push_back(l);
         return lines;
       }()) {
    EXPECT_LE(line.size(), 79u) << line;
  }
}

// The README names the same options as the program: each option of the
// table appears there, and every option the README mentions is in the table.
TEST(Options, ReadmeNamesTheSameOptions) {
  const char* source = std::getenv("BRELK_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "BRELK_SOURCE_DIR is not set";
  const std::string readme = host_test::read_file(std::filesystem::path(source) / "README.md");
  // Stops here with one failure instead of reporting each option of the table as absent.
  ASSERT_FALSE(readme.empty());
  std::set<std::string> table;
  for (const OptionHelp& option : option_table()) {
    table.insert(std::string(option.name));
    EXPECT_NE(readme.find(std::string(option.name)), std::string::npos) << option.name << " is not in the README";
  }
  // The first group wants the start or a character that is no hyphen, letter or digit before the
  // two dashes, so dashes inside a word or a longer rule of dashes are passed over. The second
  // group is the name and has to end in a letter: --no-vga=1 yields --no-vga.
  const std::regex option_pattern("(^|[^-A-Za-z0-9])(--[a-z][a-z-]*[a-z])");
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), option_pattern); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[2];
    // Options of other commands the README shows (cmake, ctest, the package tools).
    static const std::set<std::string> kOthers = {"--test-dir", "--output-on-failure", "--gtest",
                                                  "--tool",     "--install",           "--prefix",
                                                  "--build",    "--target",            "--tests"};
    // An underscore ends the match, so a word such as --gtest_filter arrives here as --gtest,
    // which is the form the set holds.
    if (kOthers.count(name)) continue;
    EXPECT_TRUE(table.count(name)) << "the README mentions " << name << ", which the program does not know";
  }
}

// An absolute XDG_DATA_HOME is used; a relative one is ignored, as the XDG base directory rules
// ask, and the folder under HOME is taken instead.
TEST(Options, DefaultGameFolderFollowsXdgThenHome) {
  host_test::ScratchDir scratch;
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards old_xdg
  // serves only to tell whether the variable was set.
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  std::string error;
  setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  EXPECT_EQ(default_game_folder(error), scratch.path() / "brelk-attack");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(default_game_folder(error), std::filesystem::path(home) / ".local/share/brelk-attack");
  }
  // An unset variable has to be unset again, not left empty. The checks above are EXPECTs, so a
  // failing one still lets this line run and later tests see the old environment.
  if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(Options, DefaultGameFolderIsCreatedOnFirstRun) {
  host_test::ScratchDir scratch;
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  std::ostringstream out, err;
  // Without --dir the default folder is made when missing and the program runs, hence 7; a missing
  // folder named by --dir is refused instead.
  EXPECT_EQ(run_command_line(std::vector<std::string>{"--headless"}, programs::return_seven, out, err), 7) << err.str();
  EXPECT_TRUE(std::filesystem::is_directory(scratch.path() / "brelk-attack"));
  // The shipped level script is given to the new folder (once there is one).
  if (const char* source = std::getenv("BRELK_SOURCE_DIR")) {
    const std::filesystem::path shipped = std::filesystem::path(source) / "data" / "lev1.dat";
    if (std::filesystem::exists(shipped)) {
      EXPECT_EQ(host_test::read_file(scratch.path() / "brelk-attack" / "lev1.dat"), host_test::read_file(shipped));
    }
  }
  if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// --settings: a session's settings file becomes the game folder's
// SETTINGS.DAT, each setting as the game writes it, before the program runs.
TEST(Options, SettingsFileBecomesTheGameFoldersSettingsDat) {
  struct Case {
    const char* name;
    std::string given;
    std::string dat;
  };
  // The last case is exactly at the limit: 9 bytes for the setting and its line end, 1 for the
  // hash, 4085 of filling and 1 line end make 4096.
  const Case cases[] = {
      {"LF lines, a comment and a blank line", "# the results screen off\n\nresults_screen=off\nsound=off\n",
       "results_screen=off\r\nsound=off\r\n"},
      {"CR LF lines, trailing blanks, an indented comment and no last line end",
       "  # mine\r\ngame_speed=very_fast  \r\n\t\r\nsprite_speed=fast", "game_speed=very_fast\r\nsprite_speed=fast\r\n"},
      {"only comments: an empty file", "# nothing to set\n", ""},
      {"the largest file the game keeps", "sound=on\n#" + std::string(4096 - 11, 'x') + "\n", "sound=on\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_test::ScratchDir scratch;
    std::filesystem::create_directory(scratch / "game");
    // The old file holds a setting and a comment that no expected result contains as a whole,
    // which shows that the file is replaced and not merged.
    scratch.write("game/SETTINGS.DAT", "sound=off\r\n# the player's own\r\n");
    scratch.write("s.settings", c.given);
    std::ostringstream out, err;
    programs::g_started = false;
    EXPECT_EQ(run_command_line({"--dir", (scratch / "game").string(), "--settings", (scratch / "s.settings").string()},
                               programs::return_seven, out, err),
              7)
        << err.str();
    EXPECT_TRUE(programs::g_started);
    // Comments and blank lines are gone, trailing blanks are cut, and each setting ends in CR LF,
    // even one whose last line had no line end.
    EXPECT_EQ(host_test::read_file(scratch / "game" / "SETTINGS.DAT"), c.dat);
  }
}

// A settings file that is not one, or one the game folder cannot take, is
// refused in one line with exit code 2; the program never starts and the
// folder's SETTINGS.DAT stays as it was.
TEST(Options, BadSettingsFilesAreRefusedWithOneLine) {
  struct Case {
    const char* given;  // the file's text; nullptr: see `path`
    std::size_t size;   // of `given`, when it has a NUL in it
    std::string path;   // the file named instead: a folder, /dev/zero, a missing one
    std::string expected;
  };
  // 4098 bytes with the hash and the line end, two past the limit that the test above reaches.
  const std::string too_large = "#" + std::string(4096, 'x') + "\n";
  const Case cases[] = {
      {"sound=OFF\n", 0, "", "s.settings:1: 'sound=OFF' is not a setting the game takes: sound=off or sound=on"},
      {"# spaced\nresults_screen = off\n", 0, "",
       "s.settings:2: 'results_screen = off' is not a setting the game takes: results_screen=off or "
       "results_screen=on"},
      {"game_speed=slow\r\ngame_speed=slow\r\n", 0, "", "s.settings:2: game_speed is given twice (first on line 1)"},
      {"volume=11\n", 0, "", "s.settings:1: 'volume=11' is not a setting the game takes (NAME=VALUE"},
      {"game_speed=warp\n", 0, "", "game_speed=very_fast, game_speed=fast, game_speed=medium or game_speed=slow"},
      {"sound=off\0 and more\n", 20, "", "s.settings:1: 'sound=off\\x00 and more' holds a NUL byte"},
      {"\x1b[2J=on\n", 0, "", "s.settings:1: '\\x1b[2J=on' is not a setting"},
      {too_large.c_str(), 0, "", "s.settings: the settings file is larger than 4096 bytes"},
      {nullptr, 0, "/dev/zero", "/dev/zero: the settings file is larger than 4096 bytes"},
      {nullptr, 0, "folder", "cannot read the settings file"},
      {nullptr, 0, "missing.settings", "cannot read the settings file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    host_test::ScratchDir scratch;
    std::filesystem::create_directory(scratch / "game");
    std::filesystem::create_directory(scratch / "folder");
    // The comment makes any rewriting visible: a file written anew from its settings would lose
    // it, even with the same values.
    const std::string kept = "sound=off\r\n# the player's own\r\n";
    scratch.write("game/SETTINGS.DAT", kept);
    // strlen would stop at the NUL and cut off the rest, so such a case brings its own size.
    if (c.given) scratch.write("s.settings", std::string(c.given, c.size ? c.size : std::strlen(c.given)));
    // No path means the file just written, an absolute one is used as it stands, and any other is
    // looked for in the scratch folder. The test for an empty path has to come before its first
    // character is read.
    const std::string file = c.path.empty() ? (scratch / "s.settings").string()
                             : c.path[0] == '/' ? c.path
                                                : (scratch / c.path).string();
    std::ostringstream out, err;
    programs::g_started = false;
    EXPECT_EQ(run_command_line({"--headless", "--dir", (scratch / "game").string(), "--settings", file},
                               programs::return_seven, out, err),
              2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(line_count(err.str()), 1) << err.str();
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    EXPECT_EQ(host_test::read_file(scratch / "game" / "SETTINGS.DAT"), kept);
  }
}

// The settings are written into the folder, never through a link there.
TEST(Options, SettingsAreNeverWrittenThroughALink) {
  host_test::ScratchDir scratch;
  std::filesystem::create_directory(scratch / "game");
  scratch.write("outside", "not the game's");
  // The link points to an existing file, so a write that followed it would succeed and show in the
  // contents compared at the end.
  std::filesystem::create_symlink(scratch / "outside", scratch / "game" / "SETTINGS.DAT");
  scratch.write("s.settings", "sound=off\n");
  std::ostringstream out, err;
  programs::g_started = false;
  EXPECT_EQ(run_command_line({"--headless", "--dir", (scratch / "game").string(), "--settings",
                              (scratch / "s.settings").string()},
                             programs::return_seven, out, err),
            2);
  EXPECT_FALSE(programs::g_started);
  EXPECT_NE(err.str().find("SETTINGS.DAT: it is a link"), std::string::npos) << err.str();
  EXPECT_EQ(host_test::read_file(scratch / "outside"), "not the game's");
}

}  // namespace
}  // namespace host
