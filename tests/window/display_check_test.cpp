// Without a display the window front end ends at once with one line; a
// video driver the user chose is used as it is.
#include "host/window/display_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch.h"
#include "xvfb/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using host::window::choose_video_drivers;
using namespace std::chrono_literals;

TEST(ChooseVideoDrivers, OffersOnlyTheWindowSystemsTheEnvironmentNames) {
  struct Case {
    const char* user;
    const char* display;
    const char* wayland;
    const char* runtime_dir;
    const char* drivers;
    const char* problem;  // a piece of the problem line; null: none
  };
  const Case cases[] = {
      {nullptr, ":0", nullptr, nullptr, "x11", nullptr},
      {nullptr, nullptr, "wayland-0", "/run/user/1000", "wayland", nullptr},
      {nullptr, ":0", "wayland-0", "/run/user/1000", "x11,wayland", nullptr},  // SDL's own order
      {nullptr, nullptr, nullptr, nullptr, "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", "", "", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},  // empty is unset
      {"offscreen", nullptr, nullptr, nullptr, "", nullptr},               // the user's choice stands
      {"KMSDRM", ":0", nullptr, nullptr, "", nullptr},
      // A Wayland socket's name needs XDG_RUNTIME_DIR, an absolute one.
      {nullptr, nullptr, "wayland-0", nullptr, "",
       "(WAYLAND_DISPLAY=wayland-0 is a socket in XDG_RUNTIME_DIR, which is not set)"},
      {nullptr, nullptr, "wayland-0", "", "", "which is not set"},
      {nullptr, nullptr, "wayland-0", "run", "", "XDG_RUNTIME_DIR=run, which is not an absolute path"},
      {nullptr, ":0", "wayland-0", nullptr, "x11", nullptr},
      {nullptr, nullptr, "/tmp/wayland-9", nullptr, "wayland", nullptr},  // a path needs no XDG_RUNTIME_DIR
  };
  for (const Case& c : cases) {
    host::window::DisplayEnvironment env;
    env.video_driver = c.user;
    env.display = c.display;
    env.wayland_display = c.wayland;
    env.runtime_dir = c.runtime_dir;
    const auto choice = choose_video_drivers(env);
    const std::string label = std::string(c.user ? c.user : "-") + " " + (c.display ? c.display : "-") + " " +
                              (c.wayland ? c.wayland : "-") + " " + (c.runtime_dir ? c.runtime_dir : "-");
    EXPECT_EQ(choice.drivers, c.drivers) << label;
    if (c.problem) {
      EXPECT_NE(choice.problem.find(c.problem), std::string::npos) << label << ": " << choice.problem;
    } else {
      EXPECT_EQ(choice.problem, "") << label;
    }
  }
  // A connection handed over needs no socket name.
  host::window::DisplayEnvironment handed_over;
  handed_over.wayland_display = "wayland-0";
  handed_over.wayland_socket = "5";
  EXPECT_EQ(choose_video_drivers(handed_over).drivers, "wayland");
}

// The line names the display tried and says in plain words why it was no
// use; SDL's words for "no display answered" are not shown. A reason SDL
// gives for anything else is shown as it is. When the Wayland display could
// not be tried, the line says that too.
TEST(VideoStartFailure, NamesTheDisplayTriedAndWhyInPlainWords) {
  using host::window::DisplayEnvironment;
  DisplayEnvironment x11;
  x11.display = ":999";
  DisplayEnvironment both = x11;
  both.wayland_display = "wayland-0";
  DisplayEnvironment both_reachable = both;
  both_reachable.runtime_dir = "/run/user/1000";
  DisplayEnvironment chosen;
  chosen.video_driver = "kmsdrm";
  chosen.display = ":999";
  const std::string hint = "; --headless runs without a window";
  struct Case {
    const char* sdl_error;
    DisplayEnvironment env;
    std::string line;
  };
  const Case cases[] = {
      {"x11 not available", x11, "cannot open a window on DISPLAY=:999: no display answers there" + hint},
      {"x11,wayland not available", both_reachable,
       "cannot open a window on DISPLAY=:999 or WAYLAND_DISPLAY=wayland-0: no display answers there" + hint},
      {"x11 not available", both,
       "cannot open a window on DISPLAY=:999: no display answers there (not tried: WAYLAND_DISPLAY=wayland-0 is a "
       "socket in XDG_RUNTIME_DIR, which is not set)" + hint},
      {"No available video device", x11, "cannot open a window on DISPLAY=:999: no display answers there" + hint},
      {"kmsdrm not available", chosen,
       "cannot open a window with SDL_VIDEODRIVER=kmsdrm: that video driver found nothing to show a window on" + hint},
      {"Couldn't find matching GLX visual", x11,
       "cannot open a window on DISPLAY=:999: Couldn't find matching GLX visual" + hint},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::window::video_start_failure(c.sdl_error, c.env), c.line) << c.sdl_error;
  }
}

class NoDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "game");
    std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
    std::ofstream(dir_ / "esc.keys") << "300 key Esc\n";
  }
  // The window host running the echo program with `env` set and the display
  // variables taken out of its environment unless `env` sets them.
  xvfb::ProcessResult run(std::map<std::string, std::string> env) {
    env["SDL_AUDIODRIVER"] = "dummy";
    env["LSAN_OPTIONS"] = "suppressions=" + (dir_ / "lsan.supp").string() + ":print_suppressions=0";
    std::vector<std::string> unset;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) {
      if (!env.count(name)) unset.push_back(name);
    }
    xvfb::Child child({WINDOW_TEST_HOST, "echo", "--dir", (dir_ / "game").string(), "--keys",
                       (dir_ / "esc.keys").string()},
                      env, dir_, unset);
    return child.wait(60s);
  }

  test_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.path();
};

// One line on standard error, naming what is missing and the way to run
// without a window; the program never started.
void expect_refused(const xvfb::ProcessResult& r, const std::string& missing) {
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.exit_code, -1) << "still running after 60 s";
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(r.err.rfind("brelk-attack: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless runs without a window"), std::string::npos) << r.err;
}

TEST_F(NoDisplay, WithNeitherDisplayNorWaylandTheWindowIsRefusedAtOnce) {
  expect_refused(run({}), "neither DISPLAY nor WAYLAND_DISPLAY is set");
}

TEST_F(NoDisplay, ADisplayThatDoesNotAnswerIsNamed) {
  // No X server listens on display 9937 (it would need /tmp/.X11-unix/X9937).
  if (fs::exists("/tmp/.X11-unix/X9937")) GTEST_SKIP() << "something serves display :9937";
  const xvfb::ProcessResult r = run({{"DISPLAY", ":9937"}});
  expect_refused(r, "cannot open a window on DISPLAY=:9937: no display answers there");
  EXPECT_EQ(r.err.find("not available"), std::string::npos) << r.err;
}

// The Wayland library would say on its own that XDG_RUNTIME_DIR is missing,
// before the program's line: only the program's line appears.
TEST_F(NoDisplay, AWaylandDisplayWithoutXdgRuntimeDirGivesOnlyTheProgramsLine) {
  expect_refused(run({{"WAYLAND_DISPLAY", "wayland-0"}}),
                 "(WAYLAND_DISPLAY=wayland-0 is a socket in XDG_RUNTIME_DIR, which is not set)");
}

// Nothing listens there: the program's line says so, and nothing else
// reaches the terminal.
TEST_F(NoDisplay, AWaylandDisplayThatDoesNotAnswerIsNamed) {
  fs::create_directories(dir_ / "runtime");
  expect_refused(run({{"WAYLAND_DISPLAY", "wayland-9937"}, {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()}}),
                 "cannot open a window on WAYLAND_DISPLAY=wayland-9937: no display answers there");
}

TEST_F(NoDisplay, AVideoDriverTheUserChoseIsUsed) {
  // SDL's offscreen driver shows nothing; chosen on purpose, it is respected
  // and the program runs to its end.
  const xvfb::ProcessResult r = run({{"SDL_VIDEODRIVER", "offscreen"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\n\nGOODBYE\n") << r.err;
}

}  // namespace
