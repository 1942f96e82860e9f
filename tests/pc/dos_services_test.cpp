// DOS: the date and time services, the clock that only the tick handler
// advances, control break, termination.
#include <gtest/gtest.h>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace {

using pc::Registers;

// Issues INT 21h calls on a simulated PC and compares the returned registers with what DOS
// reports. Requests go through dos_call, which loads AX, CX and DX, raises the interrupt on the
// current machine and hands back the registers as the service left them. The fixture gives each
// test its own machine starting at noon on 1995-01-01, so results depend on the test's own delays,
// set calls and vector changes. The later tests swap interrupt vectors to stop the clock or catch
// a break, and expect termination as a C++ exception.
Registers dos_call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.cx = cx;
  r.dx = dx;
  pc::current_machine().software_interrupt(0x21, r);
  return r;
}

pc::MachineConfig at(const pc::DateTime& dt) {
  pc::MachineConfig config;
  config.rtc_start = dt;
  return config;
}

struct DosTest : ::testing::Test {
  // Must be declared before scope, which is built from it and has to be destroyed first.
  pc::Machine m{at({1995, 1, 1, 12, 0, 0})};
  pc::MachineScope scope{m};
};

TEST_F(DosTest, DateAndTimeStartFromTheBatteryClock) {
  Registers r = dos_call(0x2A00);
  EXPECT_EQ(r.cx, 1995);
  // Month in DH and day in DL, so January 1 reads 0x0101; the time call likewise packs the hour in
  // CH and the minute in CL.
  EXPECT_EQ(r.dx, 0x0101);
  EXPECT_EQ(r.al(), 0);  // a Sunday
  r = dos_call(0x2C00);
  EXPECT_EQ(r.cx, 0x0C00);
  EXPECT_EQ(r.dh(), 0);
  // 61 seconds carry into the minute: 12:00:00 becomes 12:01:01.
  dos::delay(61 * 1000);
  r = dos_call(0x2C00);
  EXPECT_EQ(r.cx, 0x0C01);
  EXPECT_EQ(r.dh(), 1);
}

TEST_F(DosTest, SetDateAcceptsOnlyRealDatesInTheDosRange) {
  struct Case {
    int year, month, day;
    std::uint8_t al;
  };
  // AL is 00h for an accepted date and FFh for a refused one. The years on both sides of 1980 to
  // 2099 are tried, and 2000 is a leap year because it divides by 400. The read after the loop
  // depends on 2000-02-29 being last.
  const Case cases[] = {{1996, 2, 29, 0x00}, {1995, 2, 29, 0xFF}, {2099, 12, 31, 0x00}, {1979, 12, 31, 0xFF},
                        {2100, 1, 1, 0xFF},  {1995, 13, 1, 0xFF}, {1995, 4, 31, 0xFF},  {2000, 2, 29, 0x00}};
  for (const Case& c : cases) {
    EXPECT_EQ(dos_call(0x2B00, static_cast<std::uint16_t>(c.year), Registers::pair(c.month, c.day)).al(), c.al)
        << c.year << "-" << c.month << "-" << c.day;
  }
  const Registers r = dos_call(0x2A00);  // the last valid one stays
  EXPECT_EQ(r.cx, 2000);
  EXPECT_EQ(r.dx, 0x021D);
  EXPECT_EQ(r.al(), 2);  // a Tuesday
}

TEST_F(DosTest, SetTimeSetsTheTickCountAndReadsBackTheSameSeconds) {
  EXPECT_EQ(dos_call(0x2D00, 0x1718, 0x3B00).al(), 0x00);  // 23:24:59.00
  Registers r = dos_call(0x2C00);
  EXPECT_EQ(r.cx, 0x1718);
  EXPECT_EQ(r.dh(), 59);
  // DL counts hundredths, and a tick of about 55 ms spans 5.5 of them, so the remainder stays
  // below 6.
  EXPECT_LT(r.dl(), 6);  // within the tick that covers the time
  // Hour 24 is refused, and so is 0x64, a hundredths value of 100, in the next call.
  EXPECT_EQ(dos_call(0x2D00, 0x1800, 0).al(), 0xFF);
  EXPECT_EQ(dos_call(0x2D00, 0x0000, 0x0064).al(), 0xFF);
  // The battery clock is not changed by the DOS clock.
  EXPECT_EQ(m.rtc().read(m.now()).hour, 12);
}

TEST_F(DosTest, TheDateAdvancesWhenTheTimeOfDayPassesMidnight) {
  dos_call(0x2B00, 1995, 0x0C1F);      // 1995-12-31
  dos_call(0x2D00, 0x173B, 0x3B00);    // 23:59:59
  dos::delay(2000);
  Registers r = dos_call(0x2A00);
  EXPECT_EQ(r.cx, 1996);
  EXPECT_EQ(r.dx, 0x0101);
  r = dos_call(0x2C00);
  EXPECT_EQ(r.cx, 0x0000);
  EXPECT_EQ(r.dh(), 1);
}

// Acknowledges the interrupt without chaining to the BIOS handler, so ticks keep arriving but
// nothing counts them. Without the EOI, IRQ 0 would stay in service and block later ticks.
void eoi_only_handler() { dos::outp(0x20, 0x20); }

TEST_F(DosTest, TheDosClockStandsStillWhileVectorEightIsReplaced) {
  const dos::InterruptHandler bios_tick = dos::getvect(0x08);
  dos::setvect(0x08, eoi_only_handler);
  const Registers before = dos_call(0x2C00);
  dos::delay(5000);
  const Registers during = dos_call(0x2C00);
  EXPECT_EQ(during.cx, before.cx);
  EXPECT_EQ(during.dx, before.dx);
  EXPECT_EQ(m.pic().in_service_bits(), 0);  // the replacement's EOIs kept IRQ 0 running
  dos::setvect(0x08, bios_tick);
  dos::delay(5000);
  const Registers after = dos_call(0x2C00);
  EXPECT_EQ(after.cx, before.cx);
  // Only the second delay counts; the five seconds spent under the replacement are not caught up.
  EXPECT_EQ(after.dh(), before.dh() + 5);
}

int g_break_calls = 0;
void counting_break_handler() { ++g_break_calls; }

TEST_F(DosTest, ControlBreakReachesVectorTwentyThreeAtTheNextConsoleCall) {
  // The counter is global because the handler is a plain function, so it has to be cleared here.
  g_break_calls = 0;
  dos::setvect(0x23, counting_break_handler);
  m.press_key(pc::PcKey::kC, pc::Modifiers{.ctrl = true});
  EXPECT_EQ(m.keyboard().size(), 0u);  // Ctrl+C is no keystroke
  // A delay, a port read and a get-time call all leave the break pending; kbhit then delivers it
  // once, and later console calls find nothing more.
  dos::delay(100);
  dos::inp(0x61);
  dos_call(0x2C00);
  EXPECT_EQ(g_break_calls, 0);
  dos::kbhit();
  EXPECT_EQ(g_break_calls, 1);
  dos::kbhit();
  dos::printf("x");
  EXPECT_EQ(g_break_calls, 1);
  m.press_key(pc::PcKey::kPause, pc::Modifiers{.ctrl = true});
  dos::printf("y");
  EXPECT_EQ(g_break_calls, 2);
}

TEST_F(DosTest, TheDefaultBreakHandlerEndsTheProgramWithCodeZero) {
  // Raises the break directly, with vector 23h left at its default.
  m.control_break();
  try {
    dos::kbhit();
    FAIL() << "the program went on";
  } catch (const pc::ProgramTerminated& t) {
    EXPECT_EQ(t.exit_code, 0);
  }
}

TEST_F(DosTest, FunctionFourCTerminatesWithTheCodeInAl) {
  try {
    dos_call(0x4C07);
    FAIL() << "the program went on";
  } catch (const pc::ProgramTerminated& t) {
    EXPECT_EQ(t.exit_code, 7);
    EXPECT_TRUE(t.exit_processing);
  }
}

TEST_F(DosTest, RestoringTheClockFromTheRtcTheWayTheGameDoes) {
  dos::setvect(0x08, eoi_only_handler);
  dos::delay(3000);
  const Registers dos_time = dos_call(0x2C00);  // the DOS clock is 3 s behind now
  EXPECT_EQ(dos_time.dh(), 0);
  dos::REGS in{}, out{};
  in.h.ah = 0x04;
  dos::int86(0x1A, &in, &out);
  // The clock answers in BCD, two digits per byte: CH 19h and CL 95h give 1000 + 900 + 90 + 5 =
  // 1995.
  const int year = (out.h.ch >> 4) * 1000 + (out.h.ch & 15) * 100 + (out.h.cl >> 4) * 10 + (out.h.cl & 15);
  const int month = (out.h.dh >> 4) * 10 + (out.h.dh & 15), day = (out.h.dl >> 4) * 10 + (out.h.dl & 15);
  in.h.ah = 0x02;
  dos::int86(0x1A, &in, &out);
  const int hours = (out.h.ch >> 4) * 10 + (out.h.ch & 15), minutes = (out.h.cl >> 4) * 10 + (out.h.cl & 15);
  const int seconds = (out.h.dh >> 4) * 10 + (out.h.dh & 15);
  dos_call(0x2B00, static_cast<std::uint16_t>(year), Registers::pair(month, day));
  dos_call(0x2D00, Registers::pair(hours, minutes), Registers::pair(seconds, 0));
  EXPECT_EQ(m.dos().now(), (pc::DateTime{1995, 1, 1, 12, 0, 3}));
}

}  // namespace
