// The timer chip, the interrupt controller and the CPU's interrupt dispatch,
// as the game's retrace-synchronised timer relies on them.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace {

using pc::kNanosPerMilli;
using pc::Machine;
using pc::MachineScope;
using pc::Nanos;

std::vector<Nanos> g_handler_times;
bool g_send_eoi = true;

void counting_handler() {
  g_handler_times.push_back(pc::current_machine().now());
  if (g_send_eoi) dos::outp(0x20, 0x20);
}

struct TimerInterruptTest : ::testing::Test {
  void SetUp() override {
    g_handler_times.clear();
    g_send_eoi = true;
  }
  Machine m;
  MachineScope scope{m};

  void program_counter0(std::uint8_t control, unsigned count) {
    dos::outp(0x43, control);
    dos::outp(0x40, static_cast<int>(count & 0xFF));
    dos::outp(0x40, static_cast<int>(count >> 8));
  }
};

TEST_F(TimerInterruptTest, ModeZeroOneShotRaisesIrq0OnceAtTerminalCount) {
  dos::setvect(0x08, counting_handler);
  program_counter0(0x30, 1000);
  const Nanos loaded = m.now();
  dos::delay(100);
  ASSERT_EQ(g_handler_times.size(), 1u);
  // 1000 ticks of 1.193182 MHz after the load (plus the load's own clock edge).
  const Nanos expected = loaded + 1001 * pc::kNanosPerSecond / pc::kPitClockHz;
  EXPECT_NEAR(static_cast<double>(g_handler_times[0]), static_cast<double>(expected), 2000.0);
}

TEST_F(TimerInterruptTest, ModeThreeInterruptsEveryPeriodWithoutDrift) {
  dos::setvect(0x08, counting_handler);
  program_counter0(0x36, 11932);  // ~100 Hz
  const Nanos loaded = m.now();
  dos::delay(1010);
  ASSERT_GE(g_handler_times.size(), 100u);
  // The 100th interrupt comes exactly 100 periods after the load, as counted
  // in timer ticks from absolute time (never accumulated).
  const Nanos hundredth = g_handler_times[99];
  EXPECT_EQ(pc::cycles_at(hundredth, pc::kPitClockHz), m.pit().counter(0).start_tick + 100 * 11932);
  EXPECT_GT(m.pit().counter(0).start_tick, pc::cycles_at(loaded - pc::kPortAccessCost, pc::kPitClockHz));
}

TEST_F(TimerInterruptTest, LatchedReadReturnsTheCountAtTheLatch) {
  program_counter0(0x30, 0);  // 65536, mode 0
  dos::delay(10);
  dos::outp(0x43, 0x00);  // latch counter 0
  dos::delay(5);          // the count goes on, the latch holds
  const unsigned low = static_cast<unsigned>(dos::inp(0x40));
  const unsigned high = static_cast<unsigned>(dos::inp(0x40));
  const unsigned value = high << 8 | low;
  // After a 10 ms wait about 11932 ticks have gone: the reading is 65536 - 11932 give or take the port costs.
  EXPECT_NEAR(static_cast<double>(value), 65536.0 - 11932.0, 40.0);
  // A second read pair without a new latch reads the running count, which has moved on by ~5 ms.
  const unsigned low2 = static_cast<unsigned>(dos::inp(0x40));
  const unsigned high2 = static_cast<unsigned>(dos::inp(0x40));
  EXPECT_NEAR(static_cast<double>(value - (high2 << 8 | low2)), 5966.0, 40.0);
}

TEST_F(TimerInterruptTest, NoDispatchWhileInterruptsAreDisabled) {
  dos::setvect(0x08, counting_handler);
  program_counter0(0x30, 100);
  dos::disable();
  dos::delay(10);
  EXPECT_TRUE(g_handler_times.empty());
  EXPECT_EQ(m.pic().request_bits() & 1, 1);
  dos::enable();  // the pending request is delivered at once
  EXPECT_EQ(g_handler_times.size(), 1u);
}

TEST_F(TimerInterruptTest, WithoutEndOfInterruptNoFurtherIrq0IsDelivered) {
  g_send_eoi = false;
  dos::setvect(0x08, counting_handler);
  program_counter0(0x36, 11932);
  dos::delay(100);
  EXPECT_EQ(g_handler_times.size(), 1u);
  EXPECT_EQ(m.pic().in_service_bits() & 1, 1);
  // The EOI clears in-service, and the request raised meanwhile is delivered at once.
  EXPECT_EQ(m.pic().request_bits() & 1, 1);
  dos::outp(0x20, 0x20);
  EXPECT_EQ(g_handler_times.size(), 2u);
  EXPECT_EQ(m.pic().request_bits() & 1, 0);
}

TEST_F(TimerInterruptTest, HandlerRunsWithInterruptsDisabledAndFlagIsRestored) {
  static bool flag_inside = true;
  dos::setvect(0x08, [] {
    flag_inside = pc::current_machine().cpu().interrupts_enabled();
    dos::outp(0x20, 0x20);
  });
  program_counter0(0x30, 100);
  dos::delay(1);
  EXPECT_FALSE(flag_inside);
  EXPECT_TRUE(m.cpu().interrupts_enabled());
}

TEST_F(TimerInterruptTest, HaltWaitsForTheNextInterrupt) {
  dos::setvect(0x08, counting_handler);
  program_counter0(0x30, 11932);  // 10 ms
  const Nanos before = m.now();
  dos::halt();
  ASSERT_EQ(g_handler_times.size(), 1u);
  EXPECT_NEAR(static_cast<double>(m.now() - before), 10.0 * kNanosPerMilli, 20'000.0);
}

TEST_F(TimerInterruptTest, SpeakerTimelineFollowsCounterTwoAndPort61) {
  dos::delay(1);
  dos::sound(1000);
  const Nanos on_at = m.now();
  dos::delay(50);
  dos::nosound();
  const auto& timeline = m.speaker().timeline();
  ASSERT_EQ(timeline.size(), 2u);
  EXPECT_TRUE(timeline[0].on);
  EXPECT_EQ(timeline[0].divisor, 1193u);
  EXPECT_LE(timeline[0].at, on_at);
  EXPECT_FALSE(timeline[1].on);
  EXPECT_NEAR(static_cast<double>(timeline[1].at - timeline[0].at), 50.0 * kNanosPerMilli, 20'000.0);
}

TEST(Scheduler, FiresInTimeOrderAndTiesInRegistrationOrder) {
  pc::Scheduler s;
  std::vector<int> fired;
  const auto a = s.add_source([&] { fired.push_back(0); });
  const auto b = s.add_source([&] { fired.push_back(1); });
  const auto c = s.add_source([&] { fired.push_back(2); });
  s.schedule(c, 5);
  s.schedule(b, 10);
  s.schedule(a, 10);
  EXPECT_EQ(s.next_time(), 5);
  while (s.fire_next_due(100)) {
  }
  EXPECT_EQ(fired, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(s.next_time(), pc::kNever);
}

}  // namespace
