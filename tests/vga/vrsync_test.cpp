// The retrace-synchronised timer on the real timer and the adapter's beam:
// the frame measurement, the one-shot 500 ticks before each retrace, and
// what is put back when it stops.
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "tests/vga/vga_test_support.h"
#include "vga/RETRACE.h"
#include "vga/SETMODEX.h"
#include "vga/TIMER.h"
#include "vga/VRSYNC.h"

namespace brelk_test {
namespace {

using namespace brelk;

std::vector<pc::Nanos> g_interrupts;

// A handler keeping the contract: wait for the retrace, re-arm, acknowledge.
void TestRetraceProc() {
  g_interrupts.push_back(pc::current_machine().now());
  WaitVerticalRetraceStart();
  RetraceTimerReinit();
  outp(0x20, 0x20);
}

// One round of the measurement as the port trace shows it.
struct Round {
  pc::Nanos first_load, first_latch, second_load, second_latch;
  std::uint16_t first_read, second_read;
};

std::vector<Round> measurement_rounds(const std::vector<pc::PortAccess>& trace) {
  std::vector<Round> rounds;
  std::vector<pc::Nanos> loads, latches;
  std::vector<std::uint16_t> reads;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const auto& a = trace[i];
    if (a.write && a.port == 0x43 && a.value == 0x30) loads.push_back(a.at);
    if (a.write && a.port == 0x43 && a.value == 0x00 && i + 2 < trace.size()) {
      latches.push_back(a.at);
      reads.push_back(static_cast<std::uint16_t>(trace[i + 1].value | trace[i + 2].value << 8));
    }
  }
  for (std::size_t r = 0; 2 * r + 1 < latches.size(); ++r) {
    rounds.push_back({loads[2 * r], latches[2 * r], loads[2 * r + 1], latches[2 * r + 1], reads[2 * r],
                      reads[2 * r + 1]});
  }
  return rounds;
}

class VrsyncTest : public PcTest {
 protected:
  void SetUp() override { SetModeX(); }

  // Timer ticks in one frame of the current mode.
  std::int64_t frame_ticks() {
    const pc::Nanos a = m.vga().next_retrace_start(m.now());
    const pc::Nanos b = m.vga().next_retrace_start(a);
    return ticks_between(a, b);
  }
};

TEST(RetraceReadingsTest, AgreeWithinTwoTicks) {
  const struct {
    std::uint16_t first, second;
    bool agree;
  } cases[] = {{45554, 45554, true}, {45554, 45556, true}, {45556, 45554, true}, {45554, 45557, false},
               {45557, 45554, false}, {0xFFFF, 0x0001, true}, {0xFFFE, 0x0001, false}, {100, 40000, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(RetraceReadingsAgree(c.first, c.second), c.agree ? TRUE : FALSE) << c.first << " " << c.second;
  }
}

TEST(RetraceReadingsTest, TheShorterFrameSetsTheCount) {
  // Readings one frame after loading 65536: the larger reading is the shorter frame.
  EXPECT_EQ(RetraceReinitCountFrom(45554, 45556), 65536 - 45556 - 500);
  EXPECT_EQ(RetraceReinitCountFrom(45556, 45554), 65536 - 45556 - 500);
  EXPECT_EQ(RetraceReinitCountFrom(45554, 45554), 65536 - 45554 - 500);
}

TEST_F(VrsyncTest, InitMeasuresTheFrameAndArmsTheOneShot) {
  const pc::InterruptHandler bios = m.cpu().vector(8);
  const std::int64_t frame = frame_ticks();
  EXPECT_NEAR(frame, 19982, 2) << "a 527-line frame at 25.175 MHz";

  m.start_port_trace();
  RetraceTimerInit(TestRetraceProc);
  const auto trace = m.take_port_trace();

  const auto rounds = measurement_rounds(trace);
  ASSERT_FALSE(rounds.empty());
  for (std::size_t r = 0; r + 1 < rounds.size(); ++r) {
    EXPECT_FALSE(RetraceReadingsAgree(rounds[r].first_read, rounds[r].second_read)) << "round " << r << " repeated";
  }
  const Round& last = rounds.back();
  EXPECT_TRUE(RetraceReadingsAgree(last.first_read, last.second_read));
  // Each reading is taken one frame after its load, so no count ran out.
  for (const Round& r : rounds) {
    EXPECT_NEAR(65536 - r.first_read, frame, 4);
    EXPECT_NEAR(65536 - r.second_read, frame, 4);
  }
  EXPECT_EQ(ReinitCount, RetraceReinitCountFrom(last.first_read, last.second_read));
  EXPECT_NEAR(ReinitCount, frame - 500, 4);

  // After the measurement: counter 0 in mode 0 with ReinitCount, then the EOI.
  const std::vector<pc::PortAccess> tail(trace.end() - 4, trace.end());
  EXPECT_EQ(untimed(tail), (std::vector<pc::PortAccess>{write_byte(0x43, 0x30), write_byte(0x40, ReinitCount & 0xFF),
                                                      write_byte(0x40, ReinitCount >> 8), write_byte(0x20, 0x20)}));
  // The one-shot is loaded just after the start of a retrace.
  const pc::Nanos load = tail[2].at;
  const pc::Nanos retrace = m.vga().next_retrace_start(load - 20 * pc::kNanosPerMicro);
  EXPECT_LE(load - retrace, 10 * pc::kNanosPerMicro);

  EXPECT_EQ(m.cpu().vector(8), TestRetraceProc);
  EXPECT_EQ(OldSysTimerVect, bios);
  EXPECT_EQ(RetraceTimerInstalled, TRUE);
  EXPECT_EQ(m.pit().counter(0).mode, 0);
  EXPECT_EQ(m.pit().counter(0).reload, ReinitCount);
  EXPECT_TRUE(g_interrupts.empty()) << "no timer interrupt during the measurement";
}

TEST_F(VrsyncTest, InterruptsCome500TicksBeforeEachRetraceWithoutDrift) {
  RetraceTimerInit(TestRetraceProc);
  const pc::Nanos start = m.now();
  constexpr int kFrames = 600;  // ten seconds
  m.advance_to(start + kFrames * 16'750 * pc::kNanosPerMicro);
  ASSERT_GE(g_interrupts.size(), static_cast<std::size_t>(kFrames - 2));

  pc::Nanos previous_retrace = 0;
  for (std::size_t i = 0; i < g_interrupts.size(); ++i) {
    const pc::Nanos retrace = m.vga().next_retrace_start(g_interrupts[i]);
    const std::int64_t lead = ticks_between(g_interrupts[i], retrace);
    ASSERT_GE(lead, 495) << "interrupt " << i;
    ASSERT_LE(lead, 505) << "interrupt " << i;
    if (i > 0) {
      ASSERT_EQ(m.vga().next_retrace_start(previous_retrace), retrace) << "one interrupt per frame, none lost";
    }
    previous_retrace = retrace;
  }
}

TEST_F(VrsyncTest, StopPutsBackTheVectorTheDosRateAndTheDosClock) {
  const pc::InterruptHandler bios = m.cpu().vector(8);
  RetraceTimerInit(TestRetraceProc);
  m.advance_to(m.now() + 3 * pc::kNanosPerSecond);
  // The BIOS tick handler was not called: the DOS clock stood still.
  const pc::DateTime rtc_before = m.rtc().read(m.now());
  ASSERT_NE(m.dos().now(), rtc_before);

  RetraceTimerStop();
  EXPECT_EQ(RetraceTimerInstalled, FALSE);
  EXPECT_EQ(m.cpu().vector(8), bios);
  EXPECT_EQ(m.pit().counter(0).mode, 3);
  EXPECT_EQ(m.pit().counter(0).reload, 65536u);
  EXPECT_EQ(m.dos().now(), m.rtc().read(m.now()));

  // No more retrace interrupts; the timer can be installed again.
  const std::size_t seen = g_interrupts.size();
  m.advance_to(m.now() + 100 * pc::kNanosPerMilli);
  EXPECT_EQ(g_interrupts.size(), seen);
  RetraceTimerInit(TestRetraceProc);
  EXPECT_EQ(RetraceTimerInstalled, TRUE);
}

// The measurement's tolerance, exercised through the timer itself: a second
// machine repeats the first one's run exactly, except that while the second
// frame of the first round is counted, counter 0 is moved by a chosen number
// of ticks, so that the second reading differs from the first by `delta`.
class VrsyncToleranceTest : public VrsyncTest, public ::testing::WithParamInterface<int> {};

TEST_P(VrsyncToleranceTest, ReadingsTwoTicksApartAreAcceptedThreeAreNot) {
  const int delta = GetParam();
  Round natural{};
  {
    pc::Machine a;
    pc::MachineScope s(a);
    SetModeX();
    a.start_port_trace();
    RetraceTimerInit(TestRetraceProc);
    natural = measurement_rounds(a.take_port_trace()).front();
    RetraceTimerStop();  // this machine's timer as it was, before the second one
  }
  const int shift = delta - static_cast<std::int16_t>(natural.second_read - natural.first_read);

  pc::Machine b;
  pc::MachineScope s(b);
  SetModeX();
  const auto mover = b.scheduler().add_source([&b, shift] {
    // Reload counter 0 so that every later reading is `shift` higher.
    const pc::Nanos now = b.now();
    const auto count = static_cast<std::uint16_t>(b.pit().count(0, now) + shift - 1);
    b.pit().write_port(0x43, 0x30, now);
    b.pit().write_port(0x40, static_cast<std::uint8_t>(count & 0xFF), now);
    b.pit().write_port(0x40, static_cast<std::uint8_t>(count >> 8), now);
  });
  b.scheduler().schedule(mover, (natural.second_load + natural.second_latch) / 2);
  b.start_port_trace();
  RetraceTimerInit(TestRetraceProc);
  const auto rounds = measurement_rounds(b.take_port_trace());

  ASSERT_FALSE(rounds.empty());
  EXPECT_EQ(rounds[0].first_read, natural.first_read);
  EXPECT_EQ(static_cast<std::int16_t>(rounds[0].second_read - rounds[0].first_read), delta);
  if (std::abs(delta) <= 2) {
    EXPECT_EQ(rounds.size(), 1u) << "accepted";
    // The larger reading, the shorter frame, sets the count.
    const std::uint16_t larger = std::max(rounds[0].first_read, rounds[0].second_read);
    EXPECT_EQ(ReinitCount, static_cast<std::uint16_t>(0 - larger - 500));
  } else {
    EXPECT_GE(rounds.size(), 2u) << "the whole measurement is repeated";
    const Round& last = rounds.back();
    EXPECT_EQ(ReinitCount, RetraceReinitCountFrom(last.first_read, last.second_read));
  }
  EXPECT_EQ(RetraceTimerInstalled, TRUE);
}

INSTANTIATE_TEST_SUITE_P(Deltas, VrsyncToleranceTest, ::testing::Values(-3, -2, 0, 2, 3, 40),
                         [](const auto& info) {
                           return (info.param < 0 ? "minus" : "plus") + std::to_string(std::abs(info.param));
                         });

}  // namespace
}  // namespace brelk_test
