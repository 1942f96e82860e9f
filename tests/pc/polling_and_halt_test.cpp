// The machine's two ways of letting time pass without spinning: the polling
// skip and hlt. Both must leave the program exactly where spinning (or a real
// processor's hlt) would have.
#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace {

using pc::Machine;
using pc::MachineScope;
using pc::Nanos;

void set_mode_13h() {
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
}

TEST(PollingSkip, OneReadAfterAWaitIsNotTakenForAPollingLoop) {
  Machine m;
  MachineScope scope(m);
  set_mode_13h();
  while (dos::inp(0x3DA) & 0x08) {
  }
  while (!(dos::inp(0x3DA) & 0x08)) {
  }
  const Nanos seen = m.now();
  // A second wait that finds the retrace already running reads once and
  // returns: the clock must move by that one read, not skip to the retrace's end.
  const int status = dos::inp(0x3DA);
  EXPECT_TRUE(status & 0x08);
  EXPECT_EQ(m.now() - seen, pc::kPortAccessCost);
  // A third single read from yet another place: still one read's time.
  EXPECT_TRUE(dos::inp(0x3DA) & 0x08);
  EXPECT_EQ(m.now() - seen, 2 * pc::kPortAccessCost);
}

TEST(PollingSkip, ALoopAtOnePlaceStillSkipsToTheEdge) {
  Machine m;
  MachineScope scope(m);
  set_mode_13h();
  const Nanos edge = m.vga().next_retrace_start(m.now());
  int reads = 0;
  while (!(dos::inp(0x3DA) & 0x08)) ++reads;
  // The loop ends on the first read at or after the edge, as spinning would.
  EXPECT_GE(m.now() - pc::kPortAccessCost, edge);
  EXPECT_LT(m.now() - pc::kPortAccessCost, edge + pc::kPortAccessCost);
  EXPECT_LT(reads, 2000);  // two reads per status change, not one per microsecond
}

TEST(Halt, FrontEndEventsDoNotWakeTheProcessor) {
  Machine m;
  MachineScope scope(m);
  // A front end's pacing tick every millisecond, as the window has.
  pc::Scheduler::SourceId tick = -1;
  int ticks = 0;
  tick = m.scheduler().add_source([&] {
    ++ticks;
    m.scheduler().schedule(tick, m.now() + pc::kNanosPerMilli);
  });
  m.scheduler().schedule(tick, m.now() + pc::kNanosPerMilli);
  static int serviced = 0;
  serviced = 0;
  dos::setvect(0x08, [] {
    ++serviced;
    dos::outp(0x20, 0x20);
  });
  dos::outp(0x43, 0x30);  // one-shot in 10 ms
  dos::outp(0x40, 11932 & 0xFF);
  dos::outp(0x40, 11932 >> 8);
  const Nanos start = m.now();
  dos::halt();
  EXPECT_EQ(serviced, 1);
  EXPECT_GE(ticks, 9);
  EXPECT_NEAR(static_cast<double>(m.now() - start), 10.0 * pc::kNanosPerMilli, 10'000.0);
}

TEST(Halt, AKeyPressWakesTheProcessor) {
  Machine m;
  MachineScope scope(m);
  dos::setvect(0x08, [] { dos::outp(0x20, 0x20); });
  dos::outp(0x43, 0x30);  // the only timer interrupt, far away
  dos::outp(0x40, 0xFF);
  dos::outp(0x40, 0xFF);
  const auto key = m.scheduler().add_source([&] { m.press_key(pc::PcKey::kA, {}); });
  m.scheduler().schedule(key, m.now() + 3 * pc::kNanosPerMilli);
  dos::halt();
  EXPECT_EQ(m.keyboard().size(), 1u);
  EXPECT_LT(m.now(), 4 * pc::kNanosPerMilli);
}

}  // namespace
