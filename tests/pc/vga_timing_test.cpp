// Frame timing derived from the registers, input status 1 and its predicted
// changes, the start address latched at retrace, and the machine's skip of a
// retrace-polling loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "pc/machine.h"
#include "pc/time.h"
#include "tests/pc/vga_test_support.h"

namespace {

using pc::Nanos;

struct TimingCase {
  std::string name;
  std::function<void(pc::Machine&)> setup;
  int lines;
  std::int64_t dots_per_line;
  double hz;
};

void select_text_9dot(pc::Machine& m) {
  m.out(0x3C2, 0x67);   // 28 MHz clock
  m.out(0x3C4, 0x01);
  m.out(0x3C5, 0x00);   // 9-dot characters
}

const TimingCase kTimingCases[] = {
    {"mode13h", vga_test::select_mode13h, 449, 800, 25'175'000.0 / (449 * 800)},  // 70.09 Hz
    {"modeX", vga_test::select_mode_x, 527, 800, 25'175'000.0 / (527 * 800)},     // 59.71 Hz
    {"text9dot", select_text_9dot, 449, 900, 28'322'000.0 / (449 * 900)},         // 70.09 Hz
};

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

struct VgaTimingTest : ::testing::TestWithParam<TimingCase> {};

TEST_P(VgaTimingTest, FrameRateFollowsTheRegisters) {
  const TimingCase& c = GetParam();
  pc::Machine m;
  pc::MachineScope scope{m};
  c.setup(m);
  const pc::VgaTiming t = m.vga().timing();
  EXPECT_EQ(t.lines_per_frame, c.lines);
  EXPECT_EQ(t.dots_per_line(), c.dots_per_line);
  const double hz = static_cast<double>(t.dot_clock_hz) / static_cast<double>(t.dots_per_frame());
  EXPECT_NEAR(hz, c.hz, 1e-9);
  // Consecutive retrace starts are one frame apart.
  const Nanos a = m.vga().next_retrace_start(m.now());
  const Nanos b = m.vga().next_retrace_start(a);
  EXPECT_NEAR(static_cast<double>(b - a), 1e9 / c.hz, 1.0);
}

// Every change of bits 0 and 3 over two frames, found dot by dot, must be
// exactly the chain of predicted changes.
TEST_P(VgaTimingTest, StatusChangesExactlyWhenPredicted) {
  const TimingCase& c = GetParam();
  pc::Machine m;
  pc::MachineScope scope{m};
  c.setup(m);
  pc::Vga& vga = m.vga();
  const pc::VgaTiming t = vga.timing();
  const std::int64_t hz = t.dot_clock_hz;
  const std::int64_t first = pc::cycles_at(m.now(), hz) + 1;
  const std::int64_t last = first + 2 * t.dots_per_frame();
  Nanos predicted = vga.status1_next_change(m.now());
  std::uint8_t previous = vga.read_port(0x3DA, m.now()) & 0x09;
  int changes = 0;
  for (std::int64_t cycle = first; cycle < last; ++cycle) {
    const Nanos at = pc::time_of_cycle(cycle, hz);
    const std::uint8_t s = vga.read_port(0x3DA, at) & 0x09;
    if (s == previous) continue;
    ASSERT_EQ(at, predicted) << "change " << changes << " at cycle " << cycle;
    EXPECT_EQ(vga.read_port(0x3DA, at - 1) & 0x09, previous);
    predicted = vga.status1_next_change(at);
    previous = s;
    ++changes;
  }
  // Two per displayed line (display end, next line), plus retrace edges.
  EXPECT_GE(changes, 2 * 2 * t.display_lines);
}

INSTANTIATE_TEST_SUITE_P(Modes, VgaTimingTest, ::testing::ValuesIn(kTimingCases),
                         [](const auto& info) { return info.param.name; });

TEST(VgaFrameTest, ModeXFrameIsAboutNineteenThousandNineHundredAndEightyTimerTicks) {
  pc::Machine m;
  pc::MachineScope scope{m};
  vga_test::select_mode_x(m);
  const Nanos a = m.vga().next_retrace_start(m.now());
  const Nanos b = m.vga().next_retrace_start(a);
  const std::int64_t ticks = pc::cycles_at(b, pc::kPitClockHz) - pc::cycles_at(a, pc::kPitClockHz);
  EXPECT_NEAR(static_cast<double>(ticks), 19982.0, 2.0);
}

TEST(VgaFrameTest, RetraceStartsAtTheRetraceStartLineOfTheFrame) {
  pc::Machine m;
  pc::MachineScope scope{m};
  vga_test::select_mode13h(m);
  pc::Vga& vga = m.vga();
  const pc::VgaTiming t = vga.timing();
  EXPECT_EQ(t.display_lines, 400);
  EXPECT_EQ(t.retrace_start_line, 412);
  EXPECT_EQ(t.retrace_end_line, 414);
  // Frame 3 starts at dot 3 x 359200; its retrace 412 lines later.
  const std::int64_t frame = 3 * t.dots_per_frame();
  const Nanos frame_start = pc::time_of_cycle(frame, t.dot_clock_hz);
  const Nanos start = vga.next_retrace_start(frame_start);
  EXPECT_EQ(start, pc::time_of_cycle(frame + 412 * 800, t.dot_clock_hz));
  EXPECT_EQ(vga.read_port(0x3DA, start) & 0x09, 0x09);
  EXPECT_EQ(vga.read_port(0x3DA, start - 1) & 0x08, 0);
  EXPECT_EQ(vga.read_port(0x3DA, frame_start) & 0x09, 0x00);  // line 0 is displayed
  // Strictly after: from the start itself, the next frame's.
  EXPECT_EQ(vga.next_retrace_start(start), pc::time_of_cycle(frame + t.dots_per_frame() + 412 * 800, t.dot_clock_hz));
  // The retrace lasts two lines.
  EXPECT_EQ(vga.read_port(0x3DA, pc::time_of_cycle(frame + 414 * 800, t.dot_clock_hz)) & 0x08, 0);
  EXPECT_NE(vga.read_port(0x3DA, pc::time_of_cycle(frame + 414 * 800 - 1, t.dot_clock_hz)) & 0x08, 0);
}

TEST(VgaStartAddressTest, TakesEffectAtTheNextRetraceStartNotBefore) {
  pc::Machine m;
  pc::MachineScope scope{m};
  vga_test::select_mode_x(m);
  pc::Vga& vga = m.vga();
  // Written during the display, the new start waits for the retrace.
  m.advance_to(vga.next_retrace_start(m.now()) + 5 * pc::kNanosPerMilli);
  ASSERT_EQ(vga.read_port(0x3DA, m.now()) & 8, 0);
  const Nanos written = m.now();
  vga_test::set_start(m, 22960);
  EXPECT_EQ(vga.crtc(0x0C), 0x59);
  EXPECT_EQ(vga.crtc(0x0D), 0xB0);
  const Nanos retrace = vga.next_retrace_start(written);
  EXPECT_EQ(vga.displayed_start(m.now()), 0);
  EXPECT_EQ(vga.displayed_start(retrace - 1), 0);
  EXPECT_EQ(vga.displayed_start(retrace), 22960);

  // Written during a retrace, it waits for the next one.
  m.advance_to(retrace + 10 * pc::kNanosPerMicro);
  ASSERT_NE(vga.read_port(0x3DA, m.now()) & 8, 0);
  vga_test::set_start(m, 80);
  const Nanos next = vga.next_retrace_start(m.now());
  EXPECT_GT(next, retrace);
  EXPECT_EQ(vga.displayed_start(next - 1), 22960);
  EXPECT_EQ(vga.displayed_start(next), 80);
}

TEST(VgaPollingTest, RetraceWaitEndsAtTheFirstReadAfterTheEdgeWithoutSpinning) {
  pc::Machine m;
  pc::MachineScope scope{m};
  vga_test::select_mode13h(m);
  pc::Vga& vga = m.vga();
  // Wait while in retrace, then until it starts (the game's retrace wait).
  while (m.in(0x3DA) & 8) {
  }
  const Nanos t0 = m.now();
  const Nanos edge = vga.next_retrace_start(t0);
  m.start_port_trace();
  while (!(m.in(0x3DA) & 8)) {
  }
  const auto trace = m.take_port_trace();
  ASSERT_FALSE(trace.empty());
  // Spinning would read at t0, t0 + cost, ...: the last read is the first
  // of those at or after the edge.
  const Nanos cost = pc::kPortAccessCost;
  const Nanos expected = t0 + (edge - t0 + cost - 1) / cost * cost;
  EXPECT_EQ(trace.back().at, expected);
  EXPECT_GE(trace.back().at, edge);
  EXPECT_LT(trace.back().at - edge, cost);
  // Bit 0 changes twice per displayed line and the loop cannot be known to
  // ignore it: each change of the value costs at most two real reads (the
  // first sees the new value, the second skips to the next change).
  int changes = 0;
  for (Nanos t = vga.status1_next_change(t0); t <= trace.back().at; t = vga.status1_next_change(t)) ++changes;
  EXPECT_LE(static_cast<int>(trace.size()), 2 * changes + 2);
  std::printf("retrace wait: %zu reads for %d status changes over %lld ns (spinning: %lld reads)\n", trace.size(),
              changes, static_cast<long long>(trace.back().at - t0),
              static_cast<long long>((trace.back().at - t0) / cost + 1));
}

}  // namespace
