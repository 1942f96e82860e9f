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

  // Programs counter 0; returns the timer cycle at which the count was
  // loaded: the first clock edge after the write of its last byte.
  std::int64_t program_counter0(std::uint8_t control, unsigned count) {
    dos::outp(0x43, control);
    dos::outp(0x40, static_cast<int>(count & 0xFF));
    const Nanos written = m.now();
    dos::outp(0x40, static_cast<int>(count >> 8));
    return pc::cycles_at(written, pc::kPitClockHz) + 1;
  }
  static Nanos at_tick(std::int64_t tick) { return pc::time_of_cycle(tick, pc::kPitClockHz); }
};

TEST_F(TimerInterruptTest, ModeZeroOneShotRaisesIrq0OnceAtTerminalCount) {
  dos::setvect(0x08, counting_handler);
  const std::int64_t loaded = program_counter0(0x30, 1000);
  dos::delay(100);
  ASSERT_EQ(g_handler_times.size(), 1u);
  // Exactly 1000 ticks of 1.193182 MHz after the load.
  EXPECT_EQ(g_handler_times[0], at_tick(loaded + 1000));
}

TEST_F(TimerInterruptTest, ModeThreeInterruptsEveryPeriodWithoutDrift) {
  dos::setvect(0x08, counting_handler);
  const std::int64_t loaded = program_counter0(0x36, 11932);  // ~100 Hz
  dos::delay(1010);
  ASSERT_GE(g_handler_times.size(), 100u);
  // The nth interrupt comes exactly n periods after the load, as counted in
  // timer ticks from absolute time (never accumulated).
  EXPECT_EQ(g_handler_times[0], at_tick(loaded + 11932));
  EXPECT_EQ(g_handler_times[99], at_tick(loaded + 100 * 11932));
}

TEST_F(TimerInterruptTest, LatchedReadReturnsTheCountAtTheLatch) {
  const std::int64_t loaded = program_counter0(0x30, 0);  // 65536, mode 0
  dos::delay(10);
  const Nanos latched_at = m.now();
  dos::outp(0x43, 0x00);  // latch counter 0
  dos::delay(5);          // the count goes on, the latch holds
  const unsigned low = static_cast<unsigned>(dos::inp(0x40));
  const unsigned high = static_cast<unsigned>(dos::inp(0x40));
  const unsigned value = high << 8 | low;
  // The count at the latch command: 65536 less the ticks since the load.
  const auto ticks_at = [&](Nanos t) { return pc::cycles_at(t, pc::kPitClockHz) - loaded; };
  EXPECT_EQ(value, static_cast<unsigned>((65536 - ticks_at(latched_at)) & 0xFFFF));
  // A second read pair without a new latch reads the running count: its low
  // byte at the first read, its high byte at the second.
  const Nanos low_at = m.now();
  const unsigned low2 = static_cast<unsigned>(dos::inp(0x40));
  const Nanos high_at = m.now();
  const unsigned high2 = static_cast<unsigned>(dos::inp(0x40));
  EXPECT_EQ(low2, static_cast<unsigned>((65536 - ticks_at(low_at)) & 0xFF));
  EXPECT_EQ(high2, static_cast<unsigned>(((65536 - ticks_at(high_at)) >> 8) & 0xFF));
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
  const std::int64_t loaded = program_counter0(0x30, 11932);  // 10 ms
  dos::halt();
  ASSERT_EQ(g_handler_times.size(), 1u);
  EXPECT_EQ(g_handler_times[0], at_tick(loaded + 11932));
  EXPECT_EQ(m.now(), g_handler_times[0] + pc::kPortAccessCost) << "halt returns when the handler (its EOI) is done";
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
  // Sounding from the write to port 61h that ends sound(), silent from the
  // one of nosound(), after its read of the port.
  EXPECT_EQ(timeline[0].at, on_at - pc::kPortAccessCost);
  EXPECT_FALSE(timeline[1].on);
  EXPECT_EQ(timeline[1].at, on_at + 50 * kNanosPerMilli + pc::kPortAccessCost);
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
