// The real window host on a virtual X display: real key presses through
// xdotool, the control-break path from every way out, and recordings that
// the headless runner replays the same.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/support/scratch.h"
#include "xvfb/virtual_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using xvfb::Child;
using xvfb::ProcessResult;
using xvfb::VirtualDisplay;
using namespace std::chrono_literals;

const char* const kTitle = "'BRELK ATTACK'";

using test_support::read_file;

// Waits for the program's window on a connection of its own to the
// display: the X server tells it of every window created, mapped or
// renamed there, and a wait ends on the event that shows the window
// (mapped, with its title), however long a loaded machine takes to get
// there. It also ends when the program ends without a window. Opened before
// the program starts, the connection keeps the server from ever being
// without a client while the program starts.
class WindowWatch {
 public:
  explicit WindowWatch(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
    if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  ~WindowWatch() {
    if (display_) XCloseDisplay(display_);
  }
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  ::testing::AssertionResult wait_for_window(Child& child, const fs::path& dir) {
    if (!display_) return ::testing::AssertionFailure() << "cannot connect to the virtual display";
    // A bound on the wait against a program that hangs before its window,
    // far beyond any start: the wait itself ends on the window's event.
    const auto give_up = std::chrono::steady_clock::now() + 5min;
    for (;;) {
      while (XPending(display_) > 0) {
        XEvent e;
        XNextEvent(display_, &e);
        // A new window's title may come after it was created: its property
        // changes are watched too.
        if (e.type == CreateNotify) XSelectInput(display_, e.xcreatewindow.window, PropertyChangeMask);
      }
      if (window_shown()) return ::testing::AssertionSuccess();
      if (!child.running()) {
        return ::testing::AssertionFailure() << "the program ended without showing its window; its output:\n"
                                             << read_file(dir / "child.out") << read_file(dir / "child.err");
      }
      if (std::chrono::steady_clock::now() > give_up) {
        return ::testing::AssertionFailure() << "no window after 5 minutes; the program still runs";
      }
      // Until the next event; a tenth of a second at most, to see the
      // program end.
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      ::poll(&connection, 1, 100);
    }
  }

 private:
  // Whether a top-level window with the program's title is mapped.
  bool window_shown() {
    bool shown = false;
    Window root_return, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count && !shown; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) && name) {
        shown = std::string(name) == "BRELK ATTACK";
        XFree(name);
      }
    }
    if (children) XFree(children);
    return shown;
  }

  Display* display_;
};

class WindowOnXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb::on_path("Xvfb") || !xvfb::on_path("xdotool")) {
      GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start: " << display_->error();
    fs::create_directories(dir_ / "game");
    // Under LeakSanitizer: the system's D-Bus library, which SDL loads, keeps
    // a buffer until the process ends. Not the program's to free.
    std::ofstream(dir_ / "lsan.supp") << "leak:libdbus-1.so\n";
  }
  void TearDown() override {
    child_.reset();
    watch_.reset();
  }

  std::vector<std::string> host_args(const std::string& program, const std::vector<std::string>& extra) const {
    std::vector<std::string> args = {WINDOW_TEST_HOST, program, "--dir", (dir_ / "game").string(), "--rtc",
                                     "1995-06-01 12:00:00"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  // Starts the test host on the display, with SDL's silent sound driver
  // unless `audio_driver` names another one ("": none chosen), and with
  // `env` added to its environment. The watch on the display's windows
  // starts first, so that no window is missed.
  void start(const std::string& program, const std::vector<std::string>& extra = {},
             const std::string& audio_driver = "dummy", const std::map<std::string, std::string>& env = {}) {
    // LeakSanitizer's list of the suppressions it used would mix with the
    // program's standard error, which the tests read.
    std::map<std::string, std::string> all{
        {"DISPLAY", display_->name()},
        {"LSAN_OPTIONS", "suppressions=" + (dir_ / "lsan.supp").string() + ":print_suppressions=0"},
        {"BRELK_READ_LOG", (dir_ / "read.log").string()}};
    std::vector<std::string> unset = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    if (audio_driver.empty()) {
      unset.push_back("SDL_AUDIODRIVER");
    } else {
      all["SDL_AUDIODRIVER"] = audio_driver;
    }
    all.insert(env.begin(), env.end());
    watch_ = std::make_unique<WindowWatch>(display_->name());
    child_ = std::make_unique<Child>(host_args(program, extra), all, dir_, unset);
  }

  // Waits until the program's window is on the display, or the program has
  // ended without one (then the failure shows what it said).
  ::testing::AssertionResult wait_for_window() { return watch_->wait_for_window(*child_, dir_); }

  // Waits until `text` is in `file` (a file the program writes as it goes),
  // or the program has ended without writing it.
  ::testing::AssertionResult wait_for_text(const fs::path& file, const std::string& text) {
    const auto give_up = std::chrono::steady_clock::now() + 5min;  // against a hang only
    for (;;) {
      if (read_file(file).find(text) != std::string::npos) return ::testing::AssertionSuccess();
      if (!child_->running()) {
        if (read_file(file).find(text) != std::string::npos) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the program ended before " << file.filename() << " had \"" << text
                                             << "\" in it: \"" << read_file(file) << "\"";
      }
      if (std::chrono::steady_clock::now() > give_up) {
        return ::testing::AssertionFailure() << "no \"" << text << "\" in " << file << " after 5 minutes";
      }
      std::this_thread::sleep_for(10ms);
    }
  }

  // Waits until the program has read `keys` (the test host logs what it
  // reads, and "[break]" once its break handler runs): a key pressed into
  // the window is read some time after xdotool has sent it, later on a
  // loaded machine, and what comes next (a pause, a break) must find it
  // read.
  ::testing::AssertionResult wait_until_read(const std::string& keys) { return wait_for_text(dir_ / "read.log", keys); }

  // Presses keys (xdotool key names) into the window.
  bool keys(const std::string& names, int delay_ms = 60) {
    return xvfb::xdotool(display_->name(), std::string("search --onlyvisible --name ") + kTitle +
                                               " windowfocus --sync key --delay " + std::to_string(delay_ms) +
                                               " " + names);
  }

  // Runs the test host headless to the end.
  ProcessResult headless(const std::string& program, const std::vector<std::string>& extra) {
    std::vector<std::string> args = extra;
    args.insert(args.begin(), "--headless");
    Child child(host_args(program, args), {}, dir_ / "headless");
    return child.wait(60s);
  }

  std::unique_ptr<VirtualDisplay> display_;
  test_support::ScratchDir scratch_;
  fs::path dir_ = scratch_.path();
  std::unique_ptr<WindowWatch> watch_;
  std::unique_ptr<Child> child_;
};

TEST_F(WindowOnXvfb, TypedKeysReachTheProgramAndItsTextScreenIsPrinted) {
  start("echo");
  ASSERT_TRUE(wait_for_window());
  ASSERT_TRUE(keys("h e l l o shift+a F1 space 2"));
  keys("Escape");  // the window goes away with it: xdotool may report that
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\nhelloA# 2\nGOODBYE\n") << r.err;
}

TEST_F(WindowOnXvfb, CtrlCTakesTheControlBreakPath) {
  start("echo");
  ASSERT_TRUE(wait_for_window());
  ASSERT_TRUE(keys("x"));
  ASSERT_TRUE(wait_until_read("x"));
  keys("ctrl+c");
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\nx\nBREAK TAKEN\n") << r.err;
}

// A second signal once the break has been sent stops the program at once
// (its break handler is still waiting): exit code 130, one line, the text
// screen as it was left.
TEST_F(WindowOnXvfb, ASecondSigintStopsTheProgramWith130) {
  start("echo");
  ASSERT_TRUE(wait_for_window());
  child_->signal(SIGINT);
  ASSERT_TRUE(wait_until_read("[break]"));  // the break has been taken: its handler waits 1500 ms
  child_->signal(SIGINT);
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 130) << r.err;
  EXPECT_EQ(r.err, "brelk-attack: interrupted\n");
  EXPECT_EQ(r.out, "READY\n\nBREAK TAKEN\n") << r.err;
}

TEST_F(WindowOnXvfb, SigtermTakesTheControlBreakPath) {
  start("echo");
  ASSERT_TRUE(wait_for_window());
  child_->signal(SIGTERM);
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\n\nBREAK TAKEN\n") << r.err;
}

// What a window manager's close button does: WM_DELETE_WINDOW to the window.
bool close_window(const std::string& display_name) {
  Display* display = XOpenDisplay(display_name.c_str());
  if (!display) return false;
  bool sent = false;
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !sent; ++i) {
      char* name = nullptr;
      if (XFetchName(display, children[i], &name) && name) {
        // Paused, the title goes on to say so.
        if (std::string(name).rfind("BRELK ATTACK", 0) == 0) {
          XEvent e{};
          e.xclient.type = ClientMessage;
          e.xclient.window = children[i];
          e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
          e.xclient.format = 32;
          e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
          e.xclient.data.l[1] = CurrentTime;
          sent = XSendEvent(display, children[i], False, NoEventMask, &e) != 0;
        }
        XFree(name);
      }
    }
    if (children) XFree(children);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return sent;
}

// The window's icon as the window manager reads it (_NET_WM_ICON: width,
// height, then ARGB pixels): the test host's 4 x 4 icon scaled to 64 x 64.
TEST_F(WindowOnXvfb, TheWindowCarriesItsIconScaledUp) {
  start("echo");
  ASSERT_TRUE(wait_for_window());
  Display* display = XOpenDisplay(display_->name().c_str());
  ASSERT_NE(display, nullptr);
  std::vector<unsigned long> icon;
  Window root_return, parent;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && icon.empty(); ++i) {
      char* name = nullptr;
      if (!XFetchName(display, children[i], &name) || !name) continue;
      if (std::string(name) == "BRELK ATTACK") {
        Atom type;
        int format;
        unsigned long items, rest;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                               AnyPropertyType, &type, &format, &items, &rest, &data) == Success && data) {
          const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
          icon.assign(values, values + items);
          XFree(data);
        }
      }
      XFree(name);
    }
    if (children) XFree(children);
  }
  XCloseDisplay(display);
  keys("Escape");
  ASSERT_EQ(icon.size(), 2u + 64u * 64u);
  EXPECT_EQ(icon[0], 64u);
  EXPECT_EQ(icon[1], 64u);
  auto at = [&](int x, int y) { return icon[2 + static_cast<std::size_t>(y) * 64 + x] & 0xFFFFFFFFu; };
  EXPECT_EQ(at(5, 5) >> 24, 0u) << "index 0 is transparent";
  EXPECT_EQ(at(16, 0), 0xFF0000AAu) << "blue (0, 0, 42)";
  EXPECT_EQ(at(31, 31), 0xFFFFFF55u) << "yellow (63, 63, 21)";
  EXPECT_EQ(at(63, 63), 0xFFFFFFFFu) << "white";
}

// The ways a window is taken away from outside. A close request is what a
// window manager's close button sends; destroying the window is what
// `xdotool windowclose` or a window manager's "kill" does: no request, the
// window is simply gone, and every request on it fails from then on. A
// SIGTERM leaves the window as it is.
enum class Leaving { kCloseRequest, kDestroyed, kSigterm };

constexpr const char* kBreakTaken = "READY\nok\nBREAK TAKEN\n";

struct LeaveCase {
  // `echo` reads keys through DOS, `bios-keys` through int 16h, `typist`
  // draws in mode 13h (no text screen to print: its break message is the
  // console's output as it was written).
  const char* program;
  Leaving leaving;
  bool paused;  // the player pressed Pause before
  const char* out;
  const char* name;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class WindowTakenAway : public WindowOnXvfb, public ::testing::WithParamInterface<LeaveCase> {};

// Either way the program takes its control-break path, unpaced, and ends
// as it ends by a break: exit code 0, its exit screen printed, nothing on
// standard error. Paused, it ends in the same one go. The recording replays
// headless to the same end.
TEST_P(WindowTakenAway, TheProgramTakesTheControlBreakPathUnpaced) {
  const LeaveCase& c = GetParam();
  const fs::path recording = dir_ / "session.keys";
  start(c.program, {"--record", recording.string()});
  ASSERT_TRUE(wait_for_window());
  ASSERT_TRUE(keys("o k"));
  ASSERT_TRUE(wait_until_read("ok"));
  if (c.paused) {
    ASSERT_TRUE(keys("Pause"));
    // The recording is written key by key: the pause is in it once it has entered.
    ASSERT_TRUE(wait_for_text(recording, " key Pause\n"));
  }

  switch (c.leaving) {
    case Leaving::kCloseRequest:
      ASSERT_TRUE(close_window(display_->name()));
      break;
    case Leaving::kDestroyed:
      ASSERT_TRUE(xvfb::xdotool(display_->name(), std::string("search --onlyvisible --name ") + kTitle +
                                                      " windowclose"));
      break;
    case Leaving::kSigterm:
      child_->signal(SIGTERM);
      break;
  }
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, c.out) << r.err;
  EXPECT_EQ(r.err, "");
  // The break handler waits 1500 ms of virtual time: unpaced it takes next
  // to nothing of the host's (a millisecond's work). A signal leaves the
  // window open, and paced (held to the wall clock, which a program that
  // fell behind catches up with).
  const std::string read = read_file(dir_ / "read.log");
  const auto at = read.find("[waited ");
  ASSERT_NE(at, std::string::npos) << read;
  if (c.leaving != Leaving::kSigterm) {
    EXPECT_LT(std::atoi(read.c_str() + at + 8), 750) << read;
  }

  const std::string script = read_file(recording);
  EXPECT_EQ(script.find(" key Pause\n") != std::string::npos, c.paused) << script;
  fs::create_directories(dir_ / "headless");
  const ProcessResult replay = headless(c.program, {"--keys", recording.string()});
  EXPECT_EQ(replay.exit_code, 0) << replay.err << script;
  EXPECT_EQ(replay.out, r.out) << script;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowTakenAway,
    ::testing::Values(LeaveCase{"echo", Leaving::kCloseRequest, false, kBreakTaken, "EchoClosed"},
                      LeaveCase{"bios-keys", Leaving::kCloseRequest, false, kBreakTaken, "BiosKeyWaitClosed"},
                      LeaveCase{"echo", Leaving::kDestroyed, false, kBreakTaken, "EchoDestroyed"},
                      LeaveCase{"bios-keys", Leaving::kDestroyed, false, kBreakTaken, "BiosKeyWaitDestroyed"},
                      LeaveCase{"typist", Leaving::kDestroyed, false, "\r\nBREAK TAKEN\r\n", "DrawingDestroyed"},
                      LeaveCase{"echo", Leaving::kCloseRequest, true, kBreakTaken, "EchoPausedClosed"},
                      LeaveCase{"bios-keys", Leaving::kDestroyed, true, kBreakTaken, "BiosKeyWaitPausedDestroyed"},
                      LeaveCase{"typist", Leaving::kCloseRequest, true, "\r\nBREAK TAKEN\r\n", "DrawingPausedClosed"},
                      LeaveCase{"echo", Leaving::kSigterm, true, kBreakTaken, "EchoPausedSigterm"}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// Another client's window on the display, which takes the keyboard focus
// when asked: the player turning to another program.
class OtherWindow {
 public:
  explicit OtherWindow(const std::string& display_name) : display_(XOpenDisplay(display_name.c_str())) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    for (XEvent e{}; e.type != MapNotify;) XNextEvent(display_, &e);
  }
  ~OtherWindow() {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;

  bool take_focus() {
    if (!display_) return false;
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    XSync(display_, False);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus == window_;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

// The window pauses the program when it loses the focus, as the Pause key
// does: the next key (b) only ends the pause and is thrown away, also after
// the window has the focus again. The pause is recorded, and the recording
// replays headless the same.
TEST_F(WindowOnXvfb, LosingTheFocusPausesTheProgramAndIsRecorded) {
  const fs::path recording = dir_ / "session.keys";
  start("typist", {"--record", recording.string()});
  ASSERT_TRUE(wait_for_window());
  ASSERT_TRUE(keys("a"));  // the window has the focus from here
  ASSERT_TRUE(wait_until_read("a"));
  std::this_thread::sleep_for(400ms);  // SDL reports a focus change 200 ms after it
  OtherWindow other(display_->name());
  ASSERT_TRUE(other.take_focus());
  // The recording is written key by key: the pause is in it once it has entered.
  ASSERT_TRUE(wait_for_text(recording, " key Pause\n")) << read_file(recording);
  ASSERT_TRUE(xvfb::xdotool(display_->name(), std::string("search --onlyvisible --name ") + kTitle +
                                                  " windowfocus --sync"));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(keys("b c", 150));
  keys("Escape");
  const ProcessResult window = child_->wait(60s);
  ASSERT_EQ(window.exit_code, 0) << window.err;
  EXPECT_NE(window.out.find("97@"), std::string::npos) << window.out;
  EXPECT_EQ(window.out.find("98@"), std::string::npos) << "b reached the program: it was not paused\n" << window.out;
  EXPECT_NE(window.out.find("99@"), std::string::npos) << window.out;

  const std::string script = read_file(recording);
  const auto a = script.find(" key a\n"), pause = script.find(" key Pause\n"), b = script.find(" key b\n");
  ASSERT_NE(pause, std::string::npos) << script;
  EXPECT_LT(a, pause) << script;
  EXPECT_LT(pause, b) << script;
  EXPECT_EQ(script.find(" key Pause\n", pause + 1), std::string::npos) << "paused once\n" << script;
  fs::create_directories(dir_ / "headless");
  const ProcessResult replay = headless("typist", {"--keys", recording.string()});
  EXPECT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_EQ(replay.out, window.out) << script;
}

// A key script playing in the window plays as it does headless: losing the
// focus does not pause it (its next key would only end the pause).
TEST_F(WindowOnXvfb, AScriptPlayingInTheWindowIsNotPausedByAFocusLoss) {
  // The keys come late enough for the window to be up and the focus taken
  // first, on a loaded machine too (the script plays in real time, and a
  // program that has ended has no window left to find).
  std::ofstream(dir_ / "play.keys") << "8000 key a\n+100 key b\n+100 key Esc\n";
  start("typist", {"--keys", (dir_ / "play.keys").string()});
  ASSERT_TRUE(wait_for_window());
  ASSERT_TRUE(xvfb::xdotool(display_->name(), std::string("search --onlyvisible --name ") + kTitle +
                                                  " windowfocus --sync"));
  std::this_thread::sleep_for(400ms);
  OtherWindow other(display_->name());
  ASSERT_TRUE(other.take_focus());
  const ProcessResult r = child_->wait(60s);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("97@8000 98@8100 27@8200\n"), std::string::npos) << r.out;
}

// Standard error's lines, each checked to be the program's own.
std::vector<std::string> own_lines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.rfind("brelk-attack: ", 0), 0u) << "not the program's own line: " << line;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(WindowOnXvfb, TheSoundDriversOwnMessagesStayOffTheTerminal) {
  // No driver chosen: the sound servers, then ALSA if there is a sound card.
  // Whatever this machine has, the terminal sees at most the program's own
  // line that it runs silent.
  std::ofstream(dir_ / "esc.keys") << "300 key Esc\n";
  start("echo", {"--keys", (dir_ / "esc.keys").string()}, "");
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\n\nGOODBYE\n") << r.err;
  const std::vector<std::string> lines = own_lines(r.err);
  ASSERT_LE(lines.size(), 1u) << r.err;
  if (!lines.empty()) {
    EXPECT_EQ(lines[0].rfind("brelk-attack: no sound device (", 0), 0u) << r.err;
    EXPECT_NE(lines[0].find("): running silent"), std::string::npos) << r.err;
  }
}

TEST_F(WindowOnXvfb, ASoundDriverTheUserChoseIsUsedAndNamedWhenItFails) {
  std::ofstream(dir_ / "esc.keys") << "300 key Esc\n";
  start("echo", {"--keys", (dir_ / "esc.keys").string()}, "no-such-driver");
  const ProcessResult r = child_->wait(60s);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "READY\n\nGOODBYE\n") << r.err;
  const std::vector<std::string> lines = own_lines(r.err);
  ASSERT_EQ(lines.size(), 1u) << r.err;
  EXPECT_EQ(lines[0].rfind("brelk-attack: no sound device with SDL_AUDIODRIVER=no-such-driver (", 0), 0u) << r.err;
  EXPECT_NE(lines[0].find("): running silent"), std::string::npos) << r.err;
}

// The frames of the emulated VGA that finish while the scroll runs, each one
// line further down, must each be drawn in the window, in order, once.
TEST_F(WindowOnXvfb, EveryFrameOfALongScrollIsDrawnOnce) {
  const fs::path trace = dir_ / "frames.txt";
  const fs::path drawn = dir_ / "drawn.txt";
  start("scroller", {"--frame-trace", trace.string()}, "dummy", {{"BRELK_FRAME_LOG", drawn.string()}});
  const ProcessResult r = child_->wait(60s);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "SCROLLED\n");

  // The emulated frames of the scroll: each shows a start one line (80
  // bytes) below the frame before.
  std::vector<long long> scroll_frames;
  {
    std::istringstream lines(read_file(trace));
    std::string line;
    long long previous_start = -1;
    while (std::getline(lines, line)) {
      long long number = 0, at = 0;
      unsigned start = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%lld %lld start=%X", &number, &at, &start), 3) << line;
      if (static_cast<long long>(start) == previous_start + 80) scroll_frames.push_back(at);
      previous_start = start;
    }
  }
  ASSERT_GE(scroll_frames.size(), 290u);
  std::vector<long long> drawn_frames;
  {
    std::istringstream lines(read_file(drawn));
    long long at = 0;
    while (lines >> at) drawn_frames.push_back(at);
  }
  EXPECT_TRUE(std::is_sorted(drawn_frames.begin(), drawn_frames.end()));
  EXPECT_EQ(std::adjacent_find(drawn_frames.begin(), drawn_frames.end()), drawn_frames.end()) << "a frame drawn twice";
  for (const long long at : scroll_frames) {
    EXPECT_TRUE(std::binary_search(drawn_frames.begin(), drawn_frames.end(), at)) << "frame at " << at << " not drawn";
  }
}

// A still screen is slept over, not looked at every frame: every change
// that ends a still stretch must still be drawn in the frame that first
// shows it, and nothing else.
TEST_F(WindowOnXvfb, EachChangeAfterAStillStretchIsDrawnInTheFirstFrameShowingIt) {
  const fs::path drawn = dir_ / "drawn.txt";
  start("still", {}, "dummy", {{"BRELK_FRAME_LOG", drawn.string()}});
  const ProcessResult r = child_->wait(60s);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<long long> changes;
  {
    std::istringstream lines(r.out);
    std::string word;
    long long at = 0;
    while (lines >> word >> at) {
      ASSERT_EQ(word, "CHANGE");
      changes.push_back(at);
    }
  }
  ASSERT_EQ(changes.size(), 9u) << r.out;
  std::vector<long long> drawn_frames;
  {
    std::istringstream lines(read_file(drawn));
    long long at = 0;
    while (lines >> at) drawn_frames.push_back(at);
  }
  // Mode 13h runs at about 70 Hz. A pixel or colour shows at the next
  // frame end; a start address is taken at the next retrace, so it shows
  // at the end of the frame after.
  const long long frame_ns = 14'300'000;
  std::vector<long long> after_first;
  for (const long long at : drawn_frames) {
    if (at > changes.front()) after_first.push_back(at);
  }
  ASSERT_EQ(after_first.size(), changes.size()) << "a change not drawn, or a still frame drawn";
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const long long within = (i % 3 == 2 ? 2 : 1) * frame_ns;
    EXPECT_GT(after_first[i], changes[i]);
    EXPECT_LE(after_first[i], changes[i] + within) << "change " << i << " drawn late";
  }
}

TEST_F(WindowOnXvfb, RecordedSessionReplaysHeadlessTheSame) {
  const fs::path recording = dir_ / "session.keys";
  start("typist", {"--record", recording.string()});
  ASSERT_TRUE(wait_for_window());
  ASSERT_TRUE(keys("a b shift+c F2 1 slash", 90));
  ASSERT_TRUE(keys("x y", 150));
  keys("Escape");
  const ProcessResult window = child_->wait(60s);
  ASSERT_EQ(window.exit_code, 0) << window.err;
  const std::string script = read_file(recording);
  EXPECT_NE(script.find("0 rtc 1995-06-01 12:00:00\n"), std::string::npos) << script;
  EXPECT_NE(script.find(" key C\n"), std::string::npos) << script;
  EXPECT_NE(script.find(" key F2\n"), std::string::npos) << script;

  fs::create_directories(dir_ / "headless");
  const ProcessResult replay = headless("typist", {"--keys", recording.string()});
  EXPECT_EQ(replay.exit_code, 0) << replay.err;
  // Every key read at the same virtual millisecond, the same screen.
  EXPECT_EQ(replay.out, window.out);
  EXPECT_NE(window.out.find("sum "), std::string::npos) << window.out;
}

TEST_F(WindowOnXvfb, ScriptPlayedInTheWindowGivesTheHeadlessResult) {
  const fs::path script = dir_ / "play.keys";
  std::ofstream(script) << "300 type hi\n+137 key F5\n+41 key Shift+Tab\n700 shot " << (dir_ / "window.png").string()
                        << "\n+13 key Esc\n";
  start("typist", {"--keys", script.string()});
  const ProcessResult window = child_->wait(60s);
  ASSERT_EQ(window.exit_code, 0) << window.err;

  std::ofstream(dir_ / "play2.keys") << "300 type hi\n+137 key F5\n+41 key Shift+Tab\n700 shot "
                                      << (dir_ / "headless.png").string() << "\n+13 key Esc\n";
  fs::create_directories(dir_ / "headless");
  const ProcessResult replay = headless("typist", {"--keys", (dir_ / "play2.keys").string()});
  EXPECT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_EQ(replay.out, window.out);
  const std::string a = read_file(dir_ / "window.png");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, read_file(dir_ / "headless.png"));
}

}  // namespace
