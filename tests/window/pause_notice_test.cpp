// The PC paused in the real window on a virtual X display: the title and a
// band over the picture say so until the key that ends the pause, and
// nothing of it reaches a screenshot, the frame trace or a recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch.h"
#include "xvfb/virtual_display.h"

#ifdef WINDOW_TEST_HAS_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::read_file;

// The window's pixels as the X server has them, 0xRRGGBB each.
struct Grab {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The program's window (its title starts with the program's name) grabbed.
Grab grab_window(const std::string& display_name) {
  Grab grab;
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return grab;
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && grab.pixels.empty(); ++i) {
      char* name = nullptr;
      if (!XFetchName(display, children[i], &name) || !name) continue;
      const bool ours = std::string(name).rfind("BRELK ATTACK", 0) == 0;
      XFree(name);
      XWindowAttributes attributes{};
      if (!ours || !XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) {
        continue;
      }
      XImage* image = XGetImage(display, children[i], 0, 0, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
      if (!image) continue;
      grab.width = attributes.width;
      grab.height = attributes.height;
      for (int y = 0; y < grab.height; ++y) {
        for (int x = 0; x < grab.width; ++x) grab.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
      }
      XDestroyImage(image);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  return grab;
}

// Key scripts with absolute times merged into one, in time order: each line
// starts with its time in milliseconds; comments are left out.
std::string merged_script(const std::vector<std::string>& scripts) {
  std::vector<std::pair<long, std::string>> lines;
  for (const std::string& script : scripts) {
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      lines.emplace_back(std::stol(line), line);
    }
  }
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string merged;
  for (const auto& [at, line] : lines) merged += line + "\n";
  return merged;
}

class PauseOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::on_path("Xvfb") || !xvfb::on_path("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    display_ = std::make_unique<xvfb::VirtualDisplay>();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start: " << display_->error();
    fs::create_directories(dir_ / "game");
    fs::create_directories(dir_ / "headless");
    std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";  // SDL's D-Bus library keeps a buffer
  }

  std::vector<std::string> args(const std::vector<std::string>& extra) const {
    std::vector<std::string> all = {WINDOW_TEST_HOST, "typist", "--dir", (dir_ / "game").string(), "--rtc",
                                    "1995-06-01 12:00:00"};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  }
  std::map<std::string, std::string> environment() const {
    return {{"DISPLAY", display_->name()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"LSAN_OPTIONS", "suppressions=" + (dir_ / "lsan.supp").string() + ":print_suppressions=0"}};
  }
  // Whether a window whose title matches `title` (a pattern) is on the display.
  bool window_titled(const std::string& title) const {
    return xvfb::xdotool(display_->name(), "search --onlyvisible --name '" + title + "'");
  }
  // Waits until `done` holds; a loaded machine has taken more than 10 s to show a window.
  template <typename Done>
  static bool wait_until(Done done) {
    for (auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
      if (done()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  bool keys(const std::string& names) const {
    return xvfb::xdotool(display_->name(),
                         "search --onlyvisible --name 'BRELK ATTACK' windowfocus --sync key --delay 100 " + names);
  }

  std::unique_ptr<xvfb::VirtualDisplay> display_;
  test_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.path();
};

// A script types four bars across the middle of the picture, pauses the PC
// and takes a shot in the pause; the player ends the pause with x (thrown
// away) and leaves with Esc. While paused the title says so and a band
// across the middle of the picture holds the notice's white characters over
// the picture darkened; with the key the band and the title's words go and
// the picture is there as it was under them. The headless replay of the
// script and the player's recorded keys, with no window and no band, gives
// the same frame trace byte for byte, the same shot and the same output.
TEST_F(PauseOnXvfb, TheTitleAndABandSayPausedAndNothingOfThemIsRecorded) {
  auto script = [](const fs::path& shot) {
    return "300 type abcd\n400 key Pause\n700 shot " + shot.string() + "\n";
  };
  std::ofstream(dir_ / "play.keys") << script(dir_ / "paused.png");
  xvfb::Child child(args({"--keys", (dir_ / "play.keys").string(), "--record", (dir_ / "player.keys").string(),
                          "--frame-trace", (dir_ / "window-frames.txt").string()}),
                    environment(), dir_, {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"});

  ASSERT_TRUE(wait_until([&] { return window_titled("^BRELK ATTACK - Paused: press a key$"); }))
      << "the title never said the PC was paused";
  ASSERT_TRUE(wait_until([&] { return fs::exists(dir_ / "paused.png"); }));
  const Grab paused = grab_window(display_->name());
  ASSERT_FALSE(paused.pixels.empty());
  ASSERT_TRUE(keys("x"));
  ASSERT_TRUE(wait_until([&] { return window_titled("^BRELK ATTACK$"); })) << "the title still says paused";
  std::this_thread::sleep_for(200ms);  // the band goes with the pause: drawn by now
  const Grab resumed = grab_window(display_->name());
  keys("Escape");  // (xdotool fails when the window is gone before it is done)
  const xvfb::ProcessResult window = child.wait(30s);
  ASSERT_EQ(window.exit_code, 0) << window.err;
  EXPECT_NE(window.out.find("97@300 98@310 99@320 100@330 27@"), std::string::npos)
      << "x only ended the pause\n" << window.out;

  // The band: whole rows across the middle of the picture where the two
  // grabs differ, every pixel there the band's colour over the picture as
  // it is without the band, the notice's white among them.
  ASSERT_EQ(paused.width, resumed.width);
  ASSERT_EQ(paused.height, resumed.height);
  int top = paused.height, bottom = -1, white = 0;
  for (int y = 0; y < paused.height; ++y) {
    for (int x = 0; x < paused.width; ++x) {
      if (paused.at(x, y) == resumed.at(x, y)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(top, bottom) << "no band";
  EXPECT_NEAR((top + bottom) / 2, paused.height / 2, 2) << top << " to " << bottom;
  EXPECT_LT(bottom - top, paused.height / 8) << "a band, not the picture";
  auto dark = [](std::uint32_t c) {
    std::uint32_t out = 0;
    const std::uint32_t tint[3] = {0x10, 0x18, 0x40};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = c >> (16 - 8 * k) & 0xFF;
      out |= ((v >> 2) + tint[k]) << (16 - 8 * k);
    }
    return out;
  };
  int under_bars = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < paused.width; ++x) {
      const std::uint32_t c = paused.at(x, y), under = resumed.at(x, y);
      white += c == 0xFFFFFF;
      under_bars += under != 0 && c == dark(under);
      ASSERT_TRUE(c == 0xFFFFFF || c == 0 || c == 0x6070B0 || c == dark(under))
          << "band pixel " << x << "," << y << ": " << std::hex << c << " over " << under;
    }
  }
  EXPECT_GT(white, 19 * 8 * 4) << "the notice's characters";
  EXPECT_GT(under_bars, 0) << "the typed bars show through the band";

  // The same session headless: the script and the player's keys together.
  const std::string player = read_file(dir_ / "player.keys");
  ASSERT_NE(player.find(" key x\n"), std::string::npos) << player;
  ASSERT_EQ(player.find(" key Pause\n"), std::string::npos) << "the script's pause is the script's\n" << player;
  std::ofstream(dir_ / "replay.keys") << merged_script({script(dir_ / "headless" / "paused.png"), player});
  xvfb::Child headless(args({"--headless", "--keys", (dir_ / "replay.keys").string(), "--frame-trace",
                             (dir_ / "headless-frames.txt").string()}),
                       {}, dir_ / "headless");
  const xvfb::ProcessResult replay = headless.wait(30s);
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_EQ(replay.out, window.out);
  const std::string frames = read_file(dir_ / "window-frames.txt");
  EXPECT_GT(std::count(frames.begin(), frames.end(), '\n'), 60);
  EXPECT_TRUE(frames == read_file(dir_ / "headless-frames.txt")) << "the frame traces differ";
  const std::string shot = read_file(dir_ / "paused.png");
  EXPECT_FALSE(shot.empty());
  EXPECT_TRUE(shot == read_file(dir_ / "headless" / "paused.png")) << "the shots differ";
}

}  // namespace
#endif
