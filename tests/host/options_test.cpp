#include "host/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "host/headless.h"
#include "support.h"

namespace host {
namespace {

using host_test::line_count;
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
    EXPECT_EQ(run_headless(c.args, programs::return_seven, out, err), 2);
    EXPECT_FALSE(programs::g_started);
    EXPECT_EQ(line_count(err.str()), 1) << err.str();
    EXPECT_EQ(err.str().rfind("brelk-attack: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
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
  EXPECT_EQ(run_headless(std::vector<std::string>{"--headless"}, programs::return_seven, out, err), 7) << err.str();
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
