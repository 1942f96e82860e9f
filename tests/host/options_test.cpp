#include "host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
  const ParsedOptions p = parse_options({"--headless", "--dir", "game", "--keys", "k.txt", "--audio=o.wav", "--rtc",
                                         "2024-02-29 23:59:58", "--no-vga", "--stop-after", "1500"});
  ASSERT_TRUE(p.options) << p.error;
  const Options& o = *p.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dir, std::filesystem::path("game"));
  EXPECT_EQ(o.keys, std::filesystem::path("k.txt"));
  EXPECT_EQ(o.audio, std::filesystem::path("o.wav"));
  EXPECT_EQ(o.rtc, (pc::DateTime{2024, 2, 29, 23, 59, 58}));
  EXPECT_FALSE(o.has_vga);
  EXPECT_EQ(o.stop_after_ms, 1500);
}

TEST(Options, Defaults) {
  const ParsedOptions p = parse_options({});
  ASSERT_TRUE(p.options);
  EXPECT_FALSE(p.options->headless);
  EXPECT_TRUE(p.options->has_vga);
  EXPECT_EQ(p.options->stop_after_ms, 600'000);
  EXPECT_FALSE(p.options->rtc);
  EXPECT_FALSE(p.options->dir);
}

// Each bad command line is refused in one line on standard error, with exit
// code 2, and the program never starts.
TEST(Options, BadArgumentsExitTwoWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // part of the message
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::ostringstream out, err;
    programs::g_started = false;
    EXPECT_EQ(run_command_line(c.args, programs::return_seven, out, err), 2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(line_count(err.str()), 1) << err.str();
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
  EXPECT_EQ(version_text(), "brelk-attack " BRELK_VERSION "\n");
  EXPECT_EQ(parse_options({"--version=1"}).error, "--version takes no value");
}

// The option table is what the parser accepts: each flag alone, each value
// option with a value, and every one of them listed in --help with its text.
TEST(Options, TableMatchesParserAndHelp) {
  const std::string help = usage_text();
  for (const OptionHelp& option : option_table()) {
    SCOPED_TRACE(std::string(option.name));
    std::vector<std::string> args{std::string(option.name)};
    if (!option.value.empty()) {
      EXPECT_EQ(parse_options(args).error, std::string(option.name) + " needs a value");
      args.push_back(option.name == "--rtc" ? "2024-01-01 00:00:00" : option.name == "--stop-after" ? "5" : "x");
    }
    EXPECT_TRUE(parse_options(args).options) << parse_options(args).error;
    std::string label = "  " + std::string(option.name);
    if (!option.value.empty()) label.append(" ").append(option.value);
    EXPECT_TRUE(help.find("\n" + label + " ") != std::string::npos || help.find("\n" + label + "\n") != std::string::npos)
        << help;
    // The help text is wrapped: compare it word by word.
    std::istringstream words{std::string(option.help)};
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
  ASSERT_FALSE(readme.empty());
  std::set<std::string> table;
  for (const OptionHelp& option : option_table()) {
    table.insert(std::string(option.name));
    EXPECT_NE(readme.find(std::string(option.name)), std::string::npos) << option.name << " is not in the README";
  }
  const std::regex option_pattern("(^|[^-A-Za-z0-9])(--[a-z][a-z-]*[a-z])");
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), option_pattern); it != std::sregex_iterator();
       ++it) {
    const std::string name = (*it)[2];
    // Options of other commands the README shows (cmake, ctest, the package tools).
    static const std::set<std::string> kOthers = {"--test-dir", "--output-on-failure", "--gtest",
                                                  "--tool",     "--install",           "--prefix",
                                                  "--build",    "--target",            "--tests"};
    if (kOthers.count(name)) continue;
    EXPECT_TRUE(table.count(name)) << "the README mentions " << name << ", which the program does not know";
  }
}

TEST(Options, DefaultGameFolderFollowsXdgThenHome) {
  host_test::ScratchDir scratch;
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  std::string error;
  setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  EXPECT_EQ(default_game_folder(error), scratch.path() / "brelk-attack");
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  const char* home = std::getenv("HOME");
  if (home) {
    EXPECT_EQ(default_game_folder(error), std::filesystem::path(home) / ".local/share/brelk-attack");
  }
  if (old_xdg) setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST(Options, DefaultGameFolderIsCreatedOnFirstRun) {
  host_test::ScratchDir scratch;
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const std::string saved_xdg = old_xdg ? old_xdg : "";
  setenv("XDG_DATA_HOME", scratch.path().c_str(), 1);
  std::ostringstream out, err;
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

}  // namespace
}  // namespace host
