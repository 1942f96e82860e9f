// Input status 1 and its next change, as the adapter answers them from its
// cached frame and stepping state, against a plain reference computed from
// absolute time at every dot: at irregular times (polling steps, jumps
// forward and back, across frames, seconds and hours apart), for several
// register programmings, and across a timing change in the middle of a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/time.h"
#include "tests/pc/vga_test_support.h"

namespace {

using pc::Nanos;

// Bits 0 and 3 at dot clock cycle `cycle`, straight from the registers' timing.
std::uint8_t reference_status(const pc::VgaTiming& t, std::int64_t cycle) {
  const std::int64_t pos = cycle % t.dots_per_frame();
  const std::int64_t line = pos / t.dots_per_line();
  const std::int64_t x = pos % t.dots_per_line();
  std::uint8_t s = 0;
  if (line >= t.display_lines || x >= static_cast<std::int64_t>(t.display_chars) * t.dots_per_char) s |= 0x01;
  const std::int64_t start = t.retrace_start_line;
  const std::int64_t end = t.retrace_end_line;
  const bool retrace = start < end ? (line >= start && line < end) : (line >= start || line < end);
  if (start < t.lines_per_frame && retrace) s |= 0x08;
  return s;
}

// Checks the value at `at` and the predicted next change, found dot by dot.
void expect_matches_reference(pc::Vga& vga, Nanos at) {
  const pc::VgaTiming t = vga.timing();
  const std::int64_t c0 = pc::cycles_at(at, t.dot_clock_hz);
  const std::uint8_t s0 = reference_status(t, c0);
  const pc::Vga::Status1Read read = vga.read_status1(at);
  ASSERT_EQ(read.value & 0x09, s0) << "at " << at;
  std::int64_t c = c0 + 1;
  while (reference_status(t, c) == s0) ++c;
  ASSERT_EQ(read.next_change, pc::time_of_cycle(c, t.dot_clock_hz)) << "from " << at;
  ASSERT_EQ(vga.status1_next_change(at), read.next_change) << "from " << at;
  ASSERT_EQ(vga.read_port(0x3DA, at) & 0x09, s0) << "at " << at;
}

// Times that exercise every path: polling steps right after each change,
// small and large jumps forward, jumps back, far-away times.
std::vector<Nanos> probe_times(pc::Vga& vga, Nanos start) {
  std::vector<Nanos> times;
  Nanos at = start;
  for (int i = 0; i < 40; ++i) {  // a polling loop: just after each change
    at = vga.status1_next_change(at);
    times.push_back(at);
    times.push_back(at + pc::kPortAccessCost);
  }
  const Nanos jumps[] = {-3'000'000, 7'919, 16'000'000, -15'000'000, 2'100'000'000, 3'600'000'000'000,
                         44'000'000, -1, 999'999'937};
  for (Nanos j : jumps) {
    at += j;
    times.push_back(at);
    at = vga.status1_next_change(at);
    times.push_back(at);
    times.push_back(at - 1);
  }
  return times;
}

struct StatusCase {
  std::string name;
  std::function<void(pc::Machine&)> setup;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

const StatusCase kStatusCases[] = {
    {"mode13h", vga_test::select_mode13h},
    {"modeX", vga_test::select_mode_x},
    {"text9dot",
     [](pc::Machine& m) {
       m.out(0x3C2, 0x67);
       m.out(0x3C4, 0x01);
       m.out(0x3C5, 0x00);
     }},
    {"noHorizontalBlank",  // display end beyond the horizontal total
     [](pc::Machine& m) {
       vga_test::select_mode13h(m);
       vga_test::crtc_write(m, 0x11, 0x0E);  // unprotect 0-7
       vga_test::crtc_write(m, 0x01, 0x70);
     }},
    {"retraceWithinDisplay",  // retrace from line 272, display end beyond the vertical total
     [](pc::Machine& m) {
       vga_test::select_mode13h(m);
       vga_test::crtc_write(m, 0x10, 0x10);
       vga_test::crtc_write(m, 0x12, 0xFF);
     }},
};

struct VgaStatusCacheTest : ::testing::TestWithParam<StatusCase> {};

TEST_P(VgaStatusCacheTest, AnswersAsTheReferenceAtAnyTime) {
  pc::Machine m;
  pc::MachineScope scope{m};
  GetParam().setup(m);
  pc::Vga& vga = m.vga();
  for (Nanos at : probe_times(vga, m.now() + 123'457)) {
    expect_matches_reference(vga, at);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Timings, VgaStatusCacheTest, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return info.param.name; });

// A timing change in the middle of a frame, while a loop is stepping along
// the displayed lines: the answers follow the new registers at once.
TEST(VgaStatusCacheChangeTest, TimingChangeMidFrameIsSeenAtOnce) {
  pc::Machine m;
  pc::MachineScope scope{m};
  vga_test::select_mode13h(m);
  pc::Vga& vga = m.vga();
  Nanos at = m.now() + 5 * pc::kNanosPerMilli;
  for (int i = 0; i < 20; ++i) {
    at = vga.status1_next_change(at);
    expect_matches_reference(vga, at);
    ASSERT_FALSE(HasFatalFailure());
  }
  m.advance_to(at);
  vga_test::select_mode_x(m);  // other clock, line count and display end
  ASSERT_EQ(vga.timing().lines_per_frame, 527);
  at = m.now();
  for (Nanos probe : probe_times(vga, at)) {
    expect_matches_reference(vga, probe);
    ASSERT_FALSE(HasFatalFailure());
  }
}

// A retrace-wait loop through the port bus across many frames, with the
// frames' DAC writes in between, sees each change at the first read at or
// after it, as spinning would.
TEST(VgaStatusCacheChangeTest, PolledReadsSeeEachChangeAtTheFirstReadAfterIt) {
  pc::Machine m;
  pc::MachineScope scope{m};
  vga_test::select_mode13h(m);
  pc::Vga& vga = m.vga();
  const pc::VgaTiming t = vga.timing();
  for (int frame = 0; frame < 3; ++frame) {
    m.start_port_trace();
    while (m.in(0x3DA) & 8) {
    }
    while (!(m.in(0x3DA) & 8)) {
    }
    const auto trace = m.take_port_trace();
    for (std::size_t i = 1; i < trace.size(); ++i) {
      const auto& prev = trace[i - 1];
      const auto& cur = trace[i];
      ASSERT_EQ(cur.value, reference_status(t, pc::cycles_at(cur.at, t.dot_clock_hz)));
      // No change is missed, and a new value is seen by the first read a
      // spinning loop would have made after the change (the skipped reads
      // were one read cost apart).
      const Nanos change = vga.status1_next_change(prev.at);
      ASSERT_GT(change, prev.at);
      if (cur.value == prev.value) {
        ASSERT_LT(cur.at, change);
      } else {
        ASSERT_GE(cur.at, change);
        ASSERT_LT(cur.at - pc::kPortAccessCost, change);
        ASSERT_EQ((cur.at - trace[0].at) % pc::kPortAccessCost, 0);
      }
    }
    m.out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) m.out(0x3C9, static_cast<std::uint8_t>(i & 0x3F));
  }
}

}  // namespace
