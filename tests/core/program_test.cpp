// The program from entry to exit on a fresh machine: the VGA check, the
// normal end after the main menu, and the control-break path, with its order
// of steps and its pauses in virtual time. Each test runs in a fresh
// program, as every test does (tests/support/fresh_program_main.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/BRELK.h"
#include "core/GAMEVARS.h"
#include "tests/support/scratch.h"
#include "panel/GAMEPAL.h"
#include "pc/bios.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "vga/RETRACE.h"
#include "vga/VGA.h"
#include "vga/VRSYNC.h"

namespace {

using pc::kNanosPerMilli;
using pc::kNever;
using pc::Nanos;

constexpr char kExiting[] = "Exiting Brelk Bombs 1.0...";
// The intro without keys: two 1.5 s fades of all 256 entries (92 retraces
// each at 70 Hz), three 1.5 s pauses and a last 0.5 s pause.
constexpr double kIntroMs = 2 * 92 * 1000.0 / 70.086 + 3 * 1500 + 500;
// The main menu's 1.5 s fade-in.
constexpr double kMenuFadeMs = 92 * 1000.0 / 70.086;

// A game folder with the shipped level script, since the main menu plays a game.
pc::MachineConfig with_vga(bool vga, const std::filesystem::path& folder) {
  test_support::copy_level_script(folder);
  pc::MachineConfig config;
  config.has_vga = vga;
  config.directory = folder;
  return config;
}

struct ProgramFixture {
  explicit ProgramFixture(bool vga) : m(with_vga(vga, folder.path())), scope(m) {
    m.set_output([this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; });
  }

  test_support::ScratchDir folder;
  pc::Machine m;
  pc::MachineScope scope;
  std::string out, err;
  bool terminated = false;

  int text(int row, int column) { return m.bios().text_char(row, column); }
  std::string text_row(int row, int from, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(text(row, from + i));
    return s;
  }

  // When, sampled every 5 ms, the text screen first shows the control-break
  // line and the exit frame's corner.
  Nanos exiting_seen = kNever;
  Nanos frame_seen = kNever;
  pc::Scheduler::Source sampler;
  void watch_text_screen() {
    sampler = m.scheduler().add_source([this] { sample(); });
    m.scheduler().schedule(sampler, m.now() + 5 * kNanosPerMilli);
  }
  void sample() {
    if (m.bios().video_mode() == 3) {
      if (exiting_seen == kNever && text_row(0, 0, 26) == kExiting) exiting_seen = m.now();
      if (frame_seen == kNever && text(0, 0) == 0xC9) frame_seen = m.now();
    }
    m.scheduler().schedule(sampler, m.now() + 5 * kNanosPerMilli);
  }

  void at(Nanos at, std::function<void()> fn) {
    events_.push_back(m.scheduler().add_source(std::move(fn)));
    m.scheduler().schedule(events_.back(), at);
  }
  std::vector<pc::Scheduler::Source> events_;

  int run_main() {
    try {
      return brelk::main();
    } catch (const pc::ProgramTerminated& t) {
      terminated = true;
      EXPECT_TRUE(t.exit_processing);
      return t.exit_code;
    }
  }

  // The exit frame on the text screen, and the cursor right of its corner.
  void expect_exit_frame() {
    EXPECT_EQ(text(0, 0), 0xC9);
    EXPECT_EQ(text(17, 78), 0xBC);
    EXPECT_EQ(text_row(2, 3, 36), "THANK YOU for playing 'BRELK ATTACK'");
    EXPECT_EQ(m.bios().cursor_row(), 17);
    EXPECT_EQ(m.bios().cursor_column(), 79);
  }
};

TEST(ProgramTest, WithoutAVgaPrintsOneLineAndReturnsOneWithoutTouchingTheScreen) {
  ProgramFixture f(false);
  // Something on the text screen that a mode set would clear.
  dos::pokeb(0xB800, 2 * (10 * 80 + 5), 'Z');
  const Nanos start = f.m.now();

  EXPECT_EQ(f.run_main(), 1);

  EXPECT_FALSE(f.terminated);
  EXPECT_EQ(f.m.bios().video_mode(), 3);
  EXPECT_EQ(f.text(10, 5), 'Z') << "no mode was set";
  const std::string line = "You must have a VGA to run this program.";
  EXPECT_EQ(f.text_row(0, 0, static_cast<int>(line.size())), line);
  for (int row = 1; row < 25; ++row)
    for (int column = 0; column < 80; ++column) {
      if (row == 10 && column == 5) continue;
      ASSERT_TRUE(f.text(row, column) == ' ' || f.text(row, column) == 0) << row << "," << column;
    }
  EXPECT_EQ(f.m.bios().cursor_row(), 1);
  EXPECT_EQ(f.m.bios().cursor_column(), 0);
  EXPECT_LT(f.m.now() - start, 50 * kNanosPerMilli) << "no intro ran";
  EXPECT_EQ(f.out.find(kExiting), std::string::npos);
  EXPECT_EQ(f.err, "");
}

TEST(ProgramTest, NormalEndShowsTheIntroThenTheExitFrameAndReturnsZero) {
  ProgramFixture f(true);
  f.watch_text_screen();
  const Nanos start = f.m.now();
  // Esc once the intro is over: the main menu fades in and quits.
  f.at(start + static_cast<Nanos>((kIntroMs + 100) * kNanosPerMilli), [&] { f.m.keyboard().push({0x01, 27}); });

  EXPECT_EQ(f.run_main(), 0);

  EXPECT_FALSE(f.terminated);
  // The colour records of the on-screen keyboard.
  struct Colour {
    const brelk::RGB_TUPLE& record;
    std::array<int, 3> rgb;
  };
  for (const Colour& c : {Colour{brelk::White, {42, 42, 42}}, Colour{brelk::Green, {0, 42, 0}},
                          Colour{brelk::Yellow, {63, 63, 21}}, Colour{brelk::Red, {42, 0, 0}}}) {
    EXPECT_EQ((std::array<int, 3>{c.record.r, c.record.g, c.record.b}), c.rgb);
  }
  EXPECT_EQ(f.m.cpu().vector(0x23), &brelk::ctrl_brk);
  // ProgramInit left an all-black fade source.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(brelk::BlackPalette[i][0] | brelk::BlackPalette[i][1] | brelk::BlackPalette[i][2], 0);

  EXPECT_EQ(f.m.bios().video_mode(), 3);
  f.expect_exit_frame();
  EXPECT_EQ(f.exiting_seen, kNever) << "the control-break line is not printed on a normal end";
  EXPECT_EQ(f.out.find(kExiting), std::string::npos);
  ASSERT_NE(f.frame_seen, kNever);
  EXPECT_NEAR(static_cast<double>(f.m.now() - f.frame_seen) / kNanosPerMilli, 500, 6);
  EXPECT_NEAR(static_cast<double>(f.m.now() - start) / kNanosPerMilli, kIntroMs + kMenuFadeMs + 500, 50);
}

TEST(ProgramTest, SavedSettingsAreInPlaceBeforeTheMenuFirstShows) {
  ProgramFixture f(true);
  std::ofstream(f.m.config().directory / "SETTINGS.DAT") << "game_speed=slow\nsprite_speed=fast\nsound=off\n";
  const Nanos start = f.m.now();
  // As the menu begins to fade in.
  bool loaded = false, menu_up = false;
  f.at(start + static_cast<Nanos>((kIntroMs + 20) * kNanosPerMilli), [&] {
    menu_up = f.m.bios().video_mode() == 0x13;
    loaded = brelk::frame_skip == 3 && brelk::v == 2 && brelk::SlowSprites == FALSE && brelk::SoundOn == FALSE;
    f.m.keyboard().push({0x01, 27});
  });
  EXPECT_EQ(f.run_main(), 0);
  EXPECT_TRUE(menu_up);
  EXPECT_TRUE(loaded);
}

TEST(ProgramTest, ControlBreakDuringTheIntroTakesTheExitPathWithItsPauses) {
  ProgramFixture f(true);
  f.watch_text_screen();
  const Nanos start = f.m.now();
  // During the second pause; DOS notices it at the key check that follows.
  f.at(start + 3000 * kNanosPerMilli, [&] { f.m.control_break(); });
  // A second one during the exit path's first pause does not start it again.
  f.at(start + 5000 * kNanosPerMilli, [&] { f.m.control_break(); });

  EXPECT_EQ(f.run_main(), 0);

  EXPECT_TRUE(f.terminated);
  ASSERT_NE(f.exiting_seen, kNever);
  ASSERT_NE(f.frame_seen, kNever);
  const double fade_ms = 92 * 1000.0 / 70.086;
  EXPECT_NEAR(static_cast<double>(f.exiting_seen - start) / kNanosPerMilli, fade_ms + 3000, 50);
  EXPECT_NEAR(static_cast<double>(f.frame_seen - f.exiting_seen) / kNanosPerMilli, 1500, 6);
  EXPECT_NEAR(static_cast<double>(f.m.now() - f.frame_seen) / kNanosPerMilli, 500, 6);
  EXPECT_EQ(f.m.bios().video_mode(), 3);
  f.expect_exit_frame();
}

// A retrace handler as a game installs it, recording the display mode at
// each call.
std::vector<int> g_retrace_modes;
void retrace_handler() {
  g_retrace_modes.push_back(pc::current_machine().bios().video_mode());
  brelk::WaitVerticalRetraceStart();
  brelk::RetraceTimerReinit();
  dos::outp(0x20, 0x20);
}

TEST(ProgramTest, ControlBreakWithTheRetraceTimerInstalledRestoresTheTimerFirst) {
  ProgramFixture f(true);
  brelk::SetMode13h();
  brelk::set_ctrl_brk();
  brelk::RetraceTimerInit(retrace_handler);
  brelk::RetraceOn = TRUE;
  f.watch_text_screen();
  const Nanos start = f.m.now();
  f.at(start + 500 * kNanosPerMilli, [&] { f.m.control_break(); });
  // From the break on, look at the machine at every safe point (each costs
  // at least 1 us) until the text mode is set: what the timer is then.
  bool timer_was_restored = false;
  pc::Scheduler::Source look;
  look = f.m.scheduler().add_source([&] {
    if (f.m.bios().video_mode() == 3) {
      timer_was_restored = f.m.cpu().vector(0x08) == &pc::Bios::timer_tick_handler &&
                           f.m.pit().counter(0).mode == 3 && brelk::RetraceTimerInstalled == FALSE;
      return;
    }
    f.m.scheduler().schedule(look, f.m.now() + pc::kNanosPerMicro);
  });
  f.m.scheduler().schedule(look, start + 500 * kNanosPerMilli);

  int code = -1;
  try {
    // A game loop's shape: a key poll each frame.
    for (;;) {
      if (dos::kbhit()) dos::getch();
      dos::halt();
    }
  } catch (const pc::ProgramTerminated& t) {
    code = t.exit_code;
  }

  EXPECT_TRUE(timer_was_restored) << "the DOS timer is back before the text mode is set";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(brelk::RetraceOn, FALSE);
  EXPECT_EQ(brelk::RetraceTimerInstalled, FALSE);
  EXPECT_EQ(f.m.cpu().vector(0x08), &pc::Bios::timer_tick_handler);
  EXPECT_EQ(f.m.pit().counter(0).mode, 3);
  EXPECT_EQ(f.m.pit().counter(0).reload, 65536u);
  // The game's handler ran during the game (about 70 times a second) and
  // never once the text mode was set.
  EXPECT_GT(g_retrace_modes.size(), 30u);
  for (int mode : g_retrace_modes) EXPECT_EQ(mode, 0x13);

  ASSERT_NE(f.exiting_seen, kNever);
  EXPECT_NEAR(static_cast<double>(f.exiting_seen - start) / kNanosPerMilli, 500, 25);
  EXPECT_NEAR(static_cast<double>(f.frame_seen - f.exiting_seen) / kNanosPerMilli, 1500, 6);
  EXPECT_NEAR(static_cast<double>(f.m.now() - f.frame_seen) / kNanosPerMilli, 500, 6);
  f.expect_exit_frame();
}

}  // namespace
