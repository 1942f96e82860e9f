// The timer chip: control words and counts, reading a count, the timer
// interrupt's vector, BCD and the DOS clock put right from the RTC.
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "tests/vga/vga_test_support.h"
#include "vga/TIMER.h"

namespace brelk_test {
namespace {

using namespace brelk;

class TimerTest : public PcTest {};

struct ProgramCase {
  unsigned char mode;
  std::uint16_t count;
  std::vector<pc::PortAccess> writes;
};

TEST_F(TimerTest, ProgramTimerWritesTheControlWordThenTheCountBytes) {
  const ProgramCase cases[] = {
      {0x30, 0, {write_byte(0x43, 0x30), write_byte(0x40, 0x00), write_byte(0x40, 0x00)}},
      {0x36, 0x1234, {write_byte(0x43, 0x36), write_byte(0x40, 0x34), write_byte(0x40, 0x12)}},
      {0x14, 0x1234, {write_byte(0x43, 0x14), write_byte(0x40, 0x34)}},  // low byte only
      {0x24, 0x1234, {write_byte(0x43, 0x24), write_byte(0x40, 0x12)}},  // high byte only
      {0xB6, 0x0952, {write_byte(0x43, 0xB6), write_byte(0x42, 0x52), write_byte(0x42, 0x09)}},  // counter 2
  };
  for (const auto& c : cases) {
    m.start_port_trace();
    ProgramTimer(c.mode, c.count);
    EXPECT_EQ(untimed(m.take_port_trace()), c.writes) << "control word " << int{c.mode};
  }
  ProgramTimer(0x30, 0);
  EXPECT_EQ(m.pit().counter(0).mode, 0);
  EXPECT_EQ(m.pit().counter(0).reload, 65536u);
  EXPECT_TRUE(m.pit().counter(0).counting);
  ProgramTimer(0x36, 0);
  EXPECT_EQ(m.pit().counter(0).mode, 3);
  EXPECT_EQ(m.pit().counter(0).reload, 65536u);
}

TEST_F(TimerTest, ProgramTimerKeepsTheCallersInterruptState) {
  for (bool enabled : {true, false}) {
    m.cpu().set_interrupt_flag(enabled);
    ProgramTimer(0x36, 0);
    EXPECT_EQ(m.cpu().interrupts_enabled(), enabled);
  }
}

TEST_F(TimerTest, ReadTimerCountLatchesThenReadsLowAndHigh) {
  ProgramTimer(0x30, 50000);
  const pc::Nanos loaded = m.now();
  m.advance_to(loaded + 10 * pc::kNanosPerMilli);
  m.start_port_trace();
  const std::uint16_t count = ReadTimerCount(0);
  const auto trace = m.take_port_trace();
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(untimed({trace[0]}), (std::vector<pc::PortAccess>{write_byte(0x43, 0x00)}));
  EXPECT_EQ(trace[1].port, 0x40);
  EXPECT_EQ(trace[2].port, 0x40);
  EXPECT_EQ(count, trace[2].value * 256 + trace[1].value);
  // The ticks from the load (the clock edge after the write of the count's
  // last byte) to the latch command, exactly.
  const std::int64_t load_tick = pc::cycles_at(loaded - pc::kPortAccessCost, pc::kPitClockHz) + 1;
  EXPECT_EQ(50000 - count, pc::cycles_at(trace[0].at, pc::kPitClockHz) - load_tick);
  EXPECT_EQ(count, m.pit().count(0, trace[0].at)) << "the count at the latch command";

  m.start_port_trace();
  ReadTimerCount(2);
  EXPECT_EQ(writes_to(m.take_port_trace(), 0x43), (std::vector<std::uint16_t>{0x80}));
}

int g_new_calls = 0;
void NewHandler() {
  ++g_new_calls;
  pc::current_machine().out(0x20, 0x20);
}

TEST_F(TimerTest, HookAndProgramSysTimerProgramsCounterZeroAndSwapsTheVector) {
  const pc::InterruptHandler bios = m.cpu().vector(8);
  ASSERT_NE(bios, nullptr);
  m.start_port_trace();
  const InterruptHandler old = HookAndProgramSysTimer(NewHandler, 0xB6, 0x1000);
  EXPECT_EQ(untimed(m.take_port_trace()),
            (std::vector<pc::PortAccess>{write_byte(0x43, 0x36), write_byte(0x40, 0x00), write_byte(0x40, 0x10)}))
      << "the select bits of B6h are cleared: counter 0";
  EXPECT_EQ(old, bios);
  EXPECT_EQ(m.cpu().vector(8), NewHandler);
  EXPECT_EQ(m.pit().counter(0).mode, 3);
  EXPECT_EQ(m.pit().counter(0).reload, 0x1000u);

  m.start_port_trace();
  UnhookAndRestoreSysTimer(old);
  EXPECT_EQ(untimed(m.take_port_trace()),
            (std::vector<pc::PortAccess>{write_byte(0x43, 0x36), write_byte(0x40, 0x00), write_byte(0x40, 0x00)}));
  EXPECT_EQ(m.cpu().vector(8), bios);
  EXPECT_EQ(m.pit().counter(0).mode, 3);
  EXPECT_EQ(m.pit().counter(0).reload, 65536u);
}

TEST_F(TimerTest, HookAndProgramSysTimerProgramsTheCounterBeforeReplacingTheVector) {
  // Sample the vector and counter 0 every half microsecond during the call.
  struct Sample {
    bool programmed, hooked;
  };
  std::vector<Sample> samples;
  const pc::Nanos start = m.now();
  pc::Scheduler::Source sampler;
  sampler = m.scheduler().add_source([&] {
    samples.push_back({m.pit().counter(0).reload == 0x4321, m.cpu().vector(8) == NewHandler});
    if (samples.size() < 40) m.scheduler().schedule(sampler, m.now() + 500);
  });
  m.scheduler().schedule(sampler, start + 500);
  HookAndProgramSysTimer(NewHandler, 0x36, 0x4321);
  m.advance_to(start + 20 * pc::kNanosPerMicro);
  std::size_t first_programmed = samples.size(), first_hooked = samples.size();
  for (std::size_t i = samples.size(); i-- > 0;) {
    if (samples[i].programmed) first_programmed = i;
    if (samples[i].hooked) first_hooked = i;
  }
  ASSERT_LT(first_hooked, samples.size());
  EXPECT_LT(first_programmed, first_hooked);
}

TEST_F(TimerTest, RestoreSysTimerSetsTheDosRate) {
  ProgramTimer(0x30, 1234);
  m.start_port_trace();
  RestoreSysTimer();
  EXPECT_EQ(writes_to(m.take_port_trace(), 0x43), (std::vector<std::uint16_t>{0x36}));
  EXPECT_EQ(m.pit().counter(0).mode, 3);
  EXPECT_EQ(m.pit().counter(0).reload, 65536u);
}

TEST(BCD2BinTest, DecodesTwoPackedDigits) {
  const std::pair<unsigned char, int> cases[] = {{0x00, 0}, {0x09, 9}, {0x10, 10}, {0x19, 19},
                                                 {0x59, 59}, {0x95, 95}, {0x99, 99}};
  for (auto [bcd, value] : cases) EXPECT_EQ(BCD2Bin(bcd), value) << std::hex << int{bcd};
}

class DosTimeTest : public PcTest {
 protected:
  DosTimeTest() : PcTest(pc::MachineConfig{.rtc_start = {1995, 7, 14, 13, 45, 30}}) {}

  // The DOS time of day through int 21h function 2Ch.
  pc::Registers dos_time() {
    pc::Registers r;
    r.ax = 0x2C00;
    m.software_interrupt(0x21, r);
    return r;
  }
};

TEST_F(DosTimeTest, RestoreDOSTimeSetsTheDosClockFromTheRtc) {
  // The DOS clock stands still while the timer interrupt is taken away.
  m.cpu().set_vector(8, NewHandler);
  m.advance_to(m.now() + 3 * pc::kNanosPerSecond + 500 * pc::kNanosPerMilli);
  m.cpu().set_vector(8, pc::Bios::timer_tick_handler);
  ASSERT_NE(m.dos().now(), m.rtc().read(m.now()));

  RestoreDOSTime();
  const pc::DateTime rtc = m.rtc().read(m.now());
  EXPECT_EQ(rtc, (pc::DateTime{1995, 7, 14, 13, 45, 33}));
  EXPECT_EQ(m.dos().now(), rtc) << "a four-digit year, month, day and the time";
  // Set with 0 hundredths; the DOS clock keeps 18.2 Hz ticks, so it reads
  // back within one tick (5.5 hundredths).
  EXPECT_LT(dos_time().dl(), 6) << "hundredths";
}

TEST_F(DosTimeTest, RestoreDOSTimeReadsTheDateBeforeTheTime) {
  // Midnight falls between the two clock reads: the date read first is the
  // old day's, the time read after it the new day's.
  m.rtc().set(m.now(), pc::DateTime{1999, 12, 31, 23, 59, 59});
  const pc::Nanos midnight = (m.now() / pc::kNanosPerSecond + 1) * pc::kNanosPerSecond;
  m.advance_to(midnight - 1 * pc::kNanosPerMicro);
  ASSERT_EQ(m.rtc().read(m.now()).day, 31);
  RestoreDOSTime();
  const pc::DateTime dos = m.dos().now();
  EXPECT_EQ(dos.year, 1999);
  EXPECT_EQ(dos.month, 12);
  EXPECT_EQ(dos.day, 31);
  EXPECT_EQ(dos.hour, 0);
  EXPECT_EQ(dos.minute, 0);
}

}  // namespace
}  // namespace brelk_test
