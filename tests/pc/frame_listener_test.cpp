// The front ends' frames: a listener at the end of every frame's active
// display, following mode changes, at no cost to the program's timeline.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "tests/pc/vga_test_support.h"

namespace {

using pc::Nanos;

// The time of the first dot of `line` in the frame that starts at `frame_cycle`.
Nanos line_start(const pc::VgaTiming& t, std::int64_t frame_cycle, int line) {
  return pc::time_of_cycle(frame_cycle + line * t.dots_per_line(), t.dot_clock_hz);
}

TEST(FrameListener, CalledAtTheEndOfEveryFramesActiveDisplay) {
  for (const bool mode_x : {false, true}) {
    pc::Machine m;
    pc::MachineScope scope(m);
    if (mode_x) {
      vga_test::select_mode_x(m);
    } else {
      vga_test::select_mode13h(m);
    }
    std::vector<Nanos> ends;
    m.add_frame_listener([&] { ends.push_back(m.now()); });
    dos::delay(200);
    const pc::VgaTiming t = m.vga().timing();
    ASSERT_GE(ends.size(), 10u);
    for (const Nanos end : ends) {
      const std::int64_t frame = pc::cycles_at(end, t.dot_clock_hz) / t.dots_per_frame();
      EXPECT_EQ(end, line_start(t, frame * t.dots_per_frame(), t.display_lines)) << mode_x;
    }
    for (std::size_t i = 1; i < ends.size(); ++i) {
      EXPECT_EQ(pc::cycles_at(ends[i], t.dot_clock_hz) - pc::cycles_at(ends[i - 1], t.dot_clock_hz),
                t.dots_per_frame());
    }
  }
}

TEST(FrameListener, FollowsAModeChangeAndStopsWhenRemoved) {
  pc::Machine m;
  pc::MachineScope scope(m);
  vga_test::select_mode13h(m);
  std::vector<Nanos> ends;
  const int id = m.add_frame_listener([&] { ends.push_back(m.now()); });
  dos::delay(50);
  vga_test::select_mode_x(m);  // a longer frame: the next end moves
  const Nanos changed = m.now();
  dos::delay(50);
  const pc::VgaTiming t = m.vga().timing();
  ASSERT_EQ(t.display_lines, 480);
  std::size_t after = 0;
  for (const Nanos end : ends) {
    if (end <= changed) continue;
    ++after;
    const std::int64_t frame = pc::cycles_at(end, t.dot_clock_hz) / t.dots_per_frame();
    EXPECT_EQ(end, line_start(t, frame * t.dots_per_frame(), 480));
  }
  EXPECT_GE(after, 2u);
  m.remove_frame_listener(id);
  const std::size_t seen = ends.size();
  dos::delay(50);
  EXPECT_EQ(ends.size(), seen);
}

// A program's timeline: retrace waits, DAC uploads, a key loop, delay, hlt.
std::vector<Nanos> timeline(pc::Machine& m) {
  std::vector<Nanos> times;
  const auto key = m.scheduler().add_source([&] { m.press_key(pc::PcKey::kA, {}); });
  m.scheduler().schedule(key, 180 * pc::kNanosPerMilli + 77);
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
  for (int frame = 0; frame < 10; ++frame) {
    dos::wait_port(0x3DA, 0x08, 0x08);
    dos::wait_port(0x3DA, 0x08, 0x00);
    dos::outp(0x3C8, 0);
    for (int i = 0; i < 768; ++i) dos::outp(0x3C9, i & 63);
    times.push_back(m.now());
  }
  while (!dos::kbhit()) {
  }
  times.push_back(m.now());
  dos::getch();
  dos::delay(33);
  dos::halt();
  times.push_back(m.now());
  return times;
}

TEST(FrameListener, TheProgramsTimelineIsTheSameWithAndWithoutListeners) {
  std::vector<Nanos> plain, listened;
  {
    pc::Machine m;
    pc::MachineScope scope(m);
    plain = timeline(m);
  }
  {
    pc::Machine m;
    pc::MachineScope scope(m);
    int frames = 0;
    m.add_frame_listener([&] { ++frames; });
    listened = timeline(m);
    EXPECT_GT(frames, 10);
  }
  EXPECT_EQ(plain, listened);
}

}  // namespace
