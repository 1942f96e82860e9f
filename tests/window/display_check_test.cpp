// Without a display the window front end ends at once with one line; a
// video driver the user chose is used as it is.
#include "host/window/display_check.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch.h"
#include "x_display.h"

namespace {

namespace fs = std::filesystem;
using host::window::choose_video_drivers;
using namespace std::chrono_literals;

TEST(ChooseVideoDrivers, OffersOnlyTheWindowSystemsTheEnvironmentNames) {
  struct Case {
    const char* user;
    const char* display;
    const char* wayland;
    const char* drivers;
    bool refused;
  };
  const Case cases[] = {
      {nullptr, ":0", nullptr, "x11", false},
      {nullptr, nullptr, "wayland-0", "wayland", false},
      {nullptr, ":0", "wayland-0", "x11,wayland", false},  // SDL's own order
      {nullptr, nullptr, nullptr, "", true},
      {"", "", "", "", true},                             // empty is unset
      {"offscreen", nullptr, nullptr, "", false},         // the user's choice stands
      {"KMSDRM", ":0", nullptr, "", false},
  };
  for (const Case& c : cases) {
    const auto choice = choose_video_drivers(c.user, c.display, c.wayland);
    const std::string label = std::string(c.user ? c.user : "-") + " " + (c.display ? c.display : "-") + " " +
                              (c.wayland ? c.wayland : "-");
    EXPECT_EQ(choice.drivers, c.drivers) << label;
    EXPECT_EQ(!choice.problem.empty(), c.refused) << label;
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
  window_test::ProcessResult run(std::map<std::string, std::string> env) {
    env["SDL_AUDIODRIVER"] = "dummy";
    env["LSAN_OPTIONS"] = "suppressions=" + (dir_ / "lsan.supp").string() + ":print_suppressions=0";
    std::vector<std::string> unset;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
      if (!env.count(name)) unset.push_back(name);
    }
    window_test::Child child({WINDOW_TEST_HOST, "echo", "--dir", (dir_ / "game").string(), "--keys",
                              (dir_ / "esc.keys").string()},
                             env, dir_, unset);
    return child.wait(10s);
  }

  test_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.path();
};

// One line on standard error, naming what is missing and the way to run
// without a window; the program never started.
void expect_refused(const window_test::ProcessResult& r, const std::string& missing) {
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.exit_code, -1) << "still running after 10 s";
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
  expect_refused(run({{"DISPLAY", ":9937"}}), "DISPLAY=:9937");
}

TEST_F(NoDisplay, AVideoDriverTheUserChoseIsUsed) {
  // SDL's offscreen driver shows nothing; chosen on purpose, it is respected
  // and the program runs to its end.
  const window_test::ProcessResult r = run({{"SDL_VIDEODRIVER", "offscreen"}});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\n\nGOODBYE\n") << r.err;
}

}  // namespace
