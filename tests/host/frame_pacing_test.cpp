// When a real-time front end draws and sleeps (host::FramePacing), without
// a display: small programs run on a machine whose idle hook and frame
// listener go to the pacing, and a fake presenter keeps a clock in virtual
// time and records what it was asked to draw, hold and sleep. What each
// program shows frame by frame comes from a second run of it that looks
// at every frame (the timeline is the same: the pacing costs the program
// no virtual time). The window's Xvfb tests prove the same end to end.
#include "host/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/changed_rows.h"
#include "host/pacing.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace {

constexpr pc::Nanos kMs = pc::kNanosPerMilli;
constexpr pc::Nanos kBiosTickNs = 54'925'494;  // the BIOS timer's period (65536 PIT cycles)

using Frame = host::FramePacing::Frame;

// ---- The programs ----

void set_mode(unsigned mode) {
  dos::REGS r{};
  r.x.ax = mode;
  dos::int86(0x10, &r, &r);
}

// Mode 13h filled with bands of colours 1 to 8.
void fill_mode13() {
  set_mode(0x13);
  unsigned char* screen = dos::MK_FP(0xA000, 0);
  for (unsigned i = 0; i < 64000; ++i) screen[i] = static_cast<unsigned char>(1 + (i / 320) % 8);
}

// The program waits for `ticks` of the BIOS timer, halted between them.
void wait_ticks(int ticks) {
  for (int i = 0; i < ticks; ++i) dos::halt();
}

void wait_retrace_start() {
  dos::wait_port(0x3DA, 8, 8);  // out of a retrace under way
  dos::wait_port(0x3DA, 8, 0);  // to the start of the next
}

void set_start(unsigned address) {
  dos::outpw(0x3D4, (address & 0xFF00) | 0x0C);
  dos::outpw(0x3D4, (address & 0xFF) << 8 | 0x0D);
}

void set_colour(int index, int r, int g, int b) {
  dos::outp(0x3C8, index);
  dos::outp(0x3C9, r);
  dos::outp(0x3C9, g);
  dos::outp(0x3C9, b);
}

// Still stretches, a change of one kind between them.
void pixels_between_stills() {
  fill_mode13();
  wait_ticks(5);
  std::memset(dos::MK_FP(0xA000, 0) + 320 * 40, 12, 320 * 10);
  wait_ticks(5);
  std::memset(dos::MK_FP(0xA000, 0) + 320 * 90, 13, 320 * 10);
  wait_ticks(5);
}

// Colours uploaded in the retrace, as the game's fades do.
void colours_in_the_retrace() {
  fill_mode13();
  wait_ticks(5);
  for (int step = 0; step < 2; ++step) {
    wait_retrace_start();
    for (int e = 1; e <= 8; ++e) set_colour(e, 8 * step + e, 63 - 8 * e, 20);
    wait_ticks(5);
  }
}

// A new start address: taken at the next retrace, shown from the frame
// after it. Written once just after a frame end, once just after a retrace
// began.
void start_address_between_stills() {
  fill_mode13();
  wait_ticks(5);
  dos::wait_port(0x3DA, 1, 0);  // the display enabled bit set: past the active display
  set_start(320 * 4);
  wait_ticks(5);
  wait_retrace_start();
  set_start(320 * 8);
  wait_ticks(5);
}

// The unchained mode scrolled a line every frame.
void scroll_every_frame() {
  set_mode(0x13);
  dos::outpw(0x3C4, 0x0604);  // chain-4 off
  dos::outpw(0x3D4, 0x0014);  // doubleword addressing off
  dos::outpw(0x3D4, 0xE317);  // byte addressing
  for (int plane = 0; plane < 4; ++plane) {
    dos::outp(0x3C4, 2);
    dos::outp(0x3C5, 1 << plane);
    for (unsigned a = 0; a < 65536; ++a) dos::pokeb(0xA000, a, static_cast<unsigned char>(a / 80));
  }
  wait_ticks(2);
  for (unsigned line = 1; line <= 40; ++line) {
    set_start(line * 80);
    wait_retrace_start();
  }
  wait_ticks(2);
}

// The colours of a band step at every retrace, as the shields' do at a
// prompt; the rest of the screen stays.
void colours_every_retrace() {
  fill_mode13();
  wait_ticks(2);
  for (int step = 0; step < 30; ++step) {
    wait_retrace_start();
    set_colour(3, step % 64, 63 - step % 64, 10);
  }
  wait_ticks(2);
}

// Busy without idling (port writes one after another), a new band
// drawn now and then: frames come as fast as virtual time runs.
void busy_drawing() {
  fill_mode13();
  for (int i = 0; i < 60'000; ++i) {
    dos::outp(0x3C8, 0);
    if (i % 5000 == 0) std::memset(dos::MK_FP(0xA000, 0) + 320 * (i / 1000), 14, 320 * 4);
  }
}

// ---- The runs ----

// What a program shows: the frame ends, and those whose picture looks
// different from the one before (each pixel's colour), from a run that
// looks at every frame.
struct Shown {
  std::vector<pc::Nanos> frame_ends;
  std::vector<pc::Nanos> changes;
  pc::Nanos end = 0;
};

std::vector<std::uint32_t> colours(const pc::Picture& p) {
  std::vector<std::uint32_t> rgb(p.pixels.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = p.palette[p.pixels[i]];
  return rgb;
}

Shown frames_shown(const std::function<void()>& program) {
  pc::Machine m;
  pc::MachineScope scope{m};
  Shown shown;
  std::vector<std::uint32_t> last;
  auto listener = m.add_frame_listener([&] {
    pc::Picture picture;
    m.vga().scan_out(m.now(), picture);
    std::vector<std::uint32_t> now = colours(picture);
    shown.frame_ends.push_back(m.now());
    if (now != last) shown.changes.push_back(m.now());
    last = std::move(now);
  });
  pc::Picture first;
  m.vga().scan_out(m.now(), first);
  last = colours(first);
  program();
  listener.reset();
  shown.end = m.now();
  return shown;
}

// A front end whose clock is virtual time: a hold or a sleep moves it on;
// input arrives when it reaches `input_at`, and ends the sleep under way.
struct FakePresenter : host::FramePresenter {
  explicit FakePresenter(const pc::Machine& machine) : machine(machine) {}

  bool present(const pc::Picture& picture) override {
    EXPECT_GE(clock, machine.now()) << "a frame drawn before the clock reached it";
    if (!shown.take(picture, false)) return false;
    drawn.push_back(machine.now());
    return true;
  }
  bool hold(pc::Nanos now) override {
    if (now > clock) ++wakeups;
    clock = std::max(clock, now);
    return true;
  }
  bool sleep_until(pc::Nanos wake) override {
    if (wake <= clock) return false;
    ++wakeups;
    if (input_at >= clock && input_at < wake) {
      clock = input_at;
      input_at = pc::kNever;
      return true;
    }
    clock = wake;
    return false;
  }
  pc::Nanos reached() const override { return clock; }

  const pc::Machine& machine;
  host::ShownPicture shown;
  pc::Nanos clock = 0;
  pc::Nanos input_at = pc::kNever;
  int wakeups = 0;                 // sleeps and holds that waited
  std::vector<pc::Nanos> drawn;    // when each picture was drawn
};

// A program run paced: the frame ends and what became of each, the
// moments the tick came forward to.
struct PacedRun {
  std::vector<pc::Nanos> frame_ends;
  std::vector<Frame> frames;
  // Whether the idle hook, when it last ran, had nothing but frame ends
  // before this one (Machine::idle_horizon): the machine asks it only
  // before a jump of more than a millisecond, so a frame end close after
  // another event is met unasked.
  std::vector<bool> asked;
  std::vector<pc::Nanos> drawn;
  std::vector<pc::Nanos> forward;       // where the tick came forward to
  std::vector<pc::Nanos> forward_from;  // at which virtual time
  int wakeups = 0;
};

PacedRun run_paced(const std::function<void()>& program, pc::Nanos input_at = pc::kNever,
                   pc::Nanos tick_due = pc::kNever) {
  pc::Machine m;
  pc::MachineScope scope{m};
  FakePresenter presenter(m);
  presenter.input_at = input_at;
  host::FramePacing pacing(m, presenter);
  PacedRun run;
  pc::Nanos horizon = 0;
  m.set_idle_hook([&](pc::Nanos until) {
    horizon = m.idle_horizon();
    if (const auto at = pacing.idle(until, tick_due)) {
      run.forward.push_back(*at);
      run.forward_from.push_back(m.now());
    }
  });
  auto listener = m.add_frame_listener([&] {
    run.frame_ends.push_back(m.now());
    run.frames.push_back(pacing.frame_ended());
    run.asked.push_back(horizon >= m.now());
  });
  pacing.show(m.now());
  program();
  listener.reset();
  m.set_idle_hook(nullptr);
  run.drawn = presenter.drawn;
  run.wakeups = presenter.wakeups;
  return run;
}

std::string outcomes(const PacedRun& run) {
  std::string s;
  for (const Frame f : run.frames) s += "PLUD"[static_cast<int>(f)];
  return s;
}

// ---- Every frame that looks new is drawn once, and a still screen is slept over ----

struct ProgramCase {
  const char* name;
  void (*program)();
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class FramePacingOf : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(FramePacingOf, DrawsEachNewPictureInTheFirstFrameShowingItAndSleepsOverStillOnes) {
  const Shown shown = frames_shown(GetParam().program);
  const PacedRun run = run_paced(GetParam().program);
  ASSERT_EQ(run.frame_ends, shown.frame_ends) << "the pacing changed the timeline";
  ASSERT_GE(shown.changes.size(), 3u);

  // The power-on screen, then exactly the frames whose picture is new.
  ASSERT_FALSE(run.drawn.empty());
  EXPECT_EQ(std::vector<pc::Nanos>(run.drawn.begin() + 1, run.drawn.end()), shown.changes) << outcomes(run);

  // Once a frame is found like the one before, the frames after it pass by
  // unseen up to the next new picture (P passed by, L left, U unchanged,
  // D drawn), but for one the machine went to without asking the idle hook
  // about it.
  const std::string seen = outcomes(run);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const std::size_t before = seen.find_last_not_of('P', i - 1);
    if (before != std::string::npos && seen[before] == 'U' && seen[i] == 'U') {
      EXPECT_FALSE(run.asked[i]) << "frame " << i << " looked at: " << seen;
    }
  }

  // The clock is waited for at the frames looked at and at the BIOS
  // timer's ticks, which end every idle horizon; not at every frame.
  const auto looked_at = static_cast<int>(std::count_if(seen.begin(), seen.end(), [](char c) { return c != 'P'; }));
  const auto bios_ticks = static_cast<int>(shown.end / kBiosTickNs + 1);
  EXPECT_LE(run.wakeups, looked_at + bios_ticks + 2) << seen;
}

INSTANTIATE_TEST_SUITE_P(Programs, FramePacingOf,
                         ::testing::Values(ProgramCase{"PixelsBetweenStills", pixels_between_stills},
                                           ProgramCase{"ColoursInTheRetrace", colours_in_the_retrace},
                                           ProgramCase{"StartAddressBetweenStills", start_address_between_stills},
                                           ProgramCase{"ScrollEveryFrame", scroll_every_frame},
                                           ProgramCase{"ColoursEveryRetrace", colours_every_retrace},
                                           ProgramCase{"BusyDrawing", busy_drawing}),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// A still stretch really is slept over: far fewer wake-ups than frames.
TEST(FramePacing, AStillScreenCostsAWakeUpPerBiosTickNotPerFrame) {
  const PacedRun run = run_paced([] {
    fill_mode13();
    wait_ticks(18);
  });
  const std::string seen = outcomes(run);
  ASSERT_GE(seen.size(), 60u);
  EXPECT_GE(std::count(seen.begin(), seen.end(), 'P'), 60) << seen;
  EXPECT_LE(run.wakeups, 1000 / 55 + 6) << seen;
}

// ---- Input while the front end sleeps ----

// A still screen for a second.
void still_for_a_second() {
  fill_mode13();
  wait_ticks(18);
}

TEST(FramePacing, InputDuringAStillSleepBringsTheTickForwardAndTheNextFrameIsLookedAt) {
  const pc::Nanos input = 500 * kMs + 300'000;
  const PacedRun run = run_paced(still_for_a_second, input);
  ASSERT_EQ(run.forward, std::vector<pc::Nanos>{501 * kMs});
  // The machine meets the frame ends before the tick it comes forward to:
  // the first is looked at again, the one before passed by.
  const std::size_t next = static_cast<std::size_t>(
      std::upper_bound(run.frame_ends.begin(), run.frame_ends.end(), run.forward_from[0]) - run.frame_ends.begin());
  ASSERT_LT(next, run.frames.size());
  EXPECT_EQ(run.frames[next - 1], Frame::kPassedBy) << outcomes(run);
  EXPECT_EQ(run.frames[next], Frame::kUnchanged) << outcomes(run);
}

// Input that comes where the tick or a frame end the machine meets first
// takes it anyway brings nothing forward.
TEST(FramePacing, InputTheTickOrAFrameEndTakesFirstBringsNothingForward) {
  const Shown shown = frames_shown(still_for_a_second);
  // The tick is due before the whole millisecond the input would bring it to.
  EXPECT_TRUE(run_paced(still_for_a_second, 500 * kMs + 300'000, 500 * kMs + 500'000).forward.empty());
  // A sleep to a frame end (the frame after a new picture is looked at):
  // input within the frame end's millisecond enters there.
  const PacedRun first = run_paced(still_for_a_second);
  const auto drawn = std::find(first.frames.begin(), first.frames.end(), Frame::kDrawn);
  ASSERT_NE(drawn, first.frames.end());
  const auto index = static_cast<std::size_t>(drawn - first.frames.begin()) + 1;
  ASSERT_LT(index, shown.frame_ends.size());
  const pc::Nanos frame_end = shown.frame_ends[index];
  ASSERT_NE(frame_end % kMs, 0) << "the frame end falls on a whole millisecond";
  const pc::Nanos input = frame_end / kMs * kMs + 1;
  const PacedRun run = run_paced(still_for_a_second, input);
  EXPECT_TRUE(run.forward.empty());
  EXPECT_EQ(run.frames[index], Frame::kUnchanged) << outcomes(run);
}

}  // namespace
