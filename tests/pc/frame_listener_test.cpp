// The front ends' frames: a listener at the end of every frame's active
// display, following mode changes, at no cost to the program's timeline.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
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
    const auto listener = m.add_frame_listener([&] { ends.push_back(m.now()); });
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
  auto listener = m.add_frame_listener([&] { ends.push_back(m.now()); });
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
  listener.reset();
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
    const auto listener = m.add_frame_listener([&] { ++frames; });
    listened = timeline(m);
    EXPECT_GT(frames, 10);
  }
  EXPECT_EQ(plain, listened);
}

// Listening lasts while the handle lives: a listener whose owner is gone is
// never called (the owner's state would be gone with it), the others go on.
TEST(FrameListener, LastsWhileItsHandleLives) {
  pc::Machine m;
  pc::MachineScope scope(m);
  vga_test::select_mode13h(m);
  int kept = 0, moved_calls = 0;
  const auto keeper = m.add_frame_listener([&] { ++kept; });
  auto owned = std::make_unique<int>(0);
  auto gone = m.add_frame_listener([&, counter = owned.get()] { ++*counter; });
  pc::Machine::FrameListener moved = m.add_frame_listener([&] { ++moved_calls; });
  pc::Machine::FrameListener mover = std::move(moved);
  EXPECT_TRUE(moved.empty());
  dos::delay(100);
  EXPECT_GT(*owned, 0);
  gone.reset();
  owned.reset();  // what the removed listener wrote to
  const int kept_before = kept, moved_before = moved_calls;
  dos::delay(100);
  EXPECT_GT(kept, kept_before) << "the other listeners are called on";
  EXPECT_GT(moved_calls, moved_before) << "a moved handle keeps its listener";
  mover = m.add_frame_listener([] {});  // assigning over a handle removes its listener
  const int moved_after = moved_calls;
  dos::delay(100);
  EXPECT_EQ(moved_calls, moved_after);
}

TEST(FrameListener, AHandleThatOutlivesItsMachineIsEmpty) {
  pc::Machine::FrameListener listener;
  {
    pc::Machine m;
    pc::MachineScope scope(m);
    listener = m.add_frame_listener([] {});
    EXPECT_FALSE(listener.empty());
  }
  EXPECT_TRUE(listener.empty());
  listener.reset();  // nothing to remove: the machine is gone
}

}  // namespace
