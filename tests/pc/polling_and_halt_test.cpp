// The machine's two ways of letting time pass without spinning: the polling
// skip and hlt. Both must leave the program exactly where spinning (or a real
// processor's hlt) would have.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "tests/pc/vga_test_support.h"

namespace {

using pc::Machine;
using pc::MachineScope;
using pc::Nanos;

void set_mode_13h() {
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
}

// The read at which a loop polling input status 1 every read's cost from
// `first` (the time of its first read) sees bit 3 set: the first read at or
// after the edge, exactly where a spinning loop would see it.
Nanos spinning_read_at(Nanos first, Nanos edge) {
  const Nanos polls = (edge - first + pc::kPortAccessCost - 1) / pc::kPortAccessCost;
  return first + polls * pc::kPortAccessCost;
}

TEST(PollingSkip, AWaitThatFindsItsConditionCostsOneRead) {
  Machine m;
  MachineScope scope(m);
  set_mode_13h();
  dos::wait_port(0x3DA, 0x08, 0x08);
  dos::wait_port(0x3DA, 0x08, 0x00);
  const Nanos seen = m.now();
  // A second and a third wait for the retrace find it running: one read each.
  EXPECT_TRUE(dos::wait_port(0x3DA, 0x08, 0x00) & 0x08);
  EXPECT_EQ(m.now() - seen, pc::kPortAccessCost);
  EXPECT_TRUE(dos::wait_port(0x3DA, 0x08, 0x00) & 0x08);
  EXPECT_EQ(m.now() - seen, 2 * pc::kPortAccessCost);
  // A single read after a wait repeats none of the wait's reads.
  EXPECT_TRUE(dos::inp(0x3DA) & 0x08);
  EXPECT_EQ(m.now() - seen, 3 * pc::kPortAccessCost);
}

TEST(PollingSkip, AWaitAndASpinningLoopEndAtTheSameRead) {
  for (const bool explicit_wait : {false, true}) {
    Machine m;
    MachineScope scope(m);
    set_mode_13h();
    dos::delay(3);  // somewhere in the displayed lines
    const Nanos first = m.now();
    const Nanos edge = m.vga().next_retrace_start(first);
    if (explicit_wait) {
      dos::wait_port(0x3DA, 0x08, 0x00);
    } else {
      int reads = 0;
      while (!(dos::inp(0x3DA) & 0x08)) ++reads;
      EXPECT_LT(reads, 2000) << "two reads per status change, not one per microsecond";
    }
    EXPECT_EQ(m.now() - pc::kPortAccessCost, spinning_read_at(first, edge)) << explicit_wait;
  }
}

// A wait against its definition: reads every kPortAccessCost from its start
// until the masked status differs, the status taken from the adapter at
// each read's time. Interrupts are off (the BIOS tick's handler would move
// the reads); the tick's event still comes and stops the jumps.
TEST(PollingSkip, AWaitEndsWhereReadingEveryMicrosecondWould) {
  struct Condition {
    std::uint8_t mask, value;
  };
  const Condition conditions[] = {{0x08, 0x08}, {0x08, 0x00}, {0x01, 0x01}, {0x01, 0x00}, {0x09, 0x01}, {0x09, 0x00}};
  for (const bool mode_x : {false, true}) {
    for (int trial = 0; trial < 40; ++trial) {
      const Nanos start = 5 * pc::kNanosPerMilli + trial * 7'919'371;  // spread over many frames and phases
      for (const Condition c : conditions) {
        Machine m;
        MachineScope scope(m);
        Machine reference;
        if (mode_x) {
          vga_test::select_mode_x(m);
          vga_test::select_mode_x(reference);
        } else {
          vga_test::select_mode13h(m);
          vga_test::select_mode13h(reference);
        }
        dos::disable();
        m.advance_to(start);
        const Nanos first = m.now();
        const int got = dos::wait_port(0x3DA, c.mask, c.value);
        Nanos read_at = first;
        std::uint8_t status = 0;
        for (;; read_at += pc::kPortAccessCost) {
          status = reference.vga().read_status1(read_at).value;
          if ((status & c.mask) != c.value) break;
        }
        ASSERT_EQ(m.now(), read_at + pc::kPortAccessCost)
            << (mode_x ? "mode X" : "mode 13h") << " from " << first << " mask " << int{c.mask} << " value " << int{c.value};
        ASSERT_EQ(got, status);
      }
    }
  }
}

TEST(PollingSkip, TheRuleIsTheSequenceOfOperations) {
  Machine m;
  MachineScope scope(m);
  set_mode_13h();
  dos::delay(3);
  const int first = dos::inp(0x3DA);
  const Nanos after_first = m.now();
  // Another operation in between: the next read is no repeat.
  dos::outp(0x80, 0);
  EXPECT_EQ(dos::inp(0x3DA), first);
  EXPECT_EQ(m.now() - after_first, 2 * pc::kPortAccessCost);
  // A read right after a read with the same answer is taken for a loop: it
  // is made as the last read of that answer a spinning loop would make.
  const Nanos before = m.now();
  const Nanos change = m.vga().status1_next_change(before);
  ASSERT_GT(change - before, 3 * pc::kPortAccessCost);
  EXPECT_EQ(dos::inp(0x3DA), first);
  const Nanos last = spinning_read_at(before, change) - pc::kPortAccessCost;
  EXPECT_EQ(m.now(), last + pc::kPortAccessCost);
  EXPECT_NE(dos::inp(0x3DA), first) << "the next read sees the change";
}

// A helper that reads the status once, as the library's
// VerticalRetraceOccuring does, out of line and inlined: two calls in a row
// must move the clock alike, whatever the compiler made of the helper.
[[gnu::noinline]] int retrace_bit_out_of_line() { return dos::inp(0x3DA) & 0x08; }
[[gnu::always_inline]] inline int retrace_bit_inlined() { return dos::inp(0x3DA) & 0x08; }

TEST(PollingSkip, AHelperThatReadsOnceTakesTheSameTimeInlinedOrNot) {
  Nanos took[2] = {0, 0};
  for (const bool inlined : {false, true}) {
    Machine m;
    MachineScope scope(m);
    set_mode_13h();
    dos::delay(3);
    const Nanos start = m.now();
    if (inlined) {
      retrace_bit_inlined();
      retrace_bit_inlined();
    } else {
      retrace_bit_out_of_line();
      retrace_bit_out_of_line();
    }
    took[inlined] = m.now() - start;
  }
  EXPECT_EQ(took[0], took[1]);
}

TEST(PollingSkip, ARunIsTheSameWithAndWithoutAPortTrace) {
  // A trace takes the adapter's slow paths; the timeline must not notice.
  std::vector<Nanos> times[2];
  for (const bool traced : {false, true}) {
    Machine m;
    MachineScope scope(m);
    const auto key = m.scheduler().add_source([&] { m.press_key(pc::PcKey::kA, {}); });
    m.scheduler().schedule(key, 250 * pc::kNanosPerMilli + 123);
    if (traced) m.start_port_trace();
    set_mode_13h();
    for (int frame = 0; frame < 20; ++frame) {
      while (dos::inp(0x3DA) & 0x08) {
      }
      dos::wait_port(0x3DA, 0x08, 0x00);
      dos::outp(0x3C8, 0);
      for (int i = 0; i < 768; ++i) dos::outp(0x3C9, (frame + i) & 63);
      times[traced].push_back(m.now());
    }
    while (!dos::kbhit()) {
    }
    times[traced].push_back(m.now());
    dos::getch();
    dos::delay(7);
    dos::wait_port(0x3DA, 0x01, 0x01);
    times[traced].push_back(m.now());
    if (traced) {
      EXPECT_GT(m.take_port_trace().size(), 20u * 769u);
    }
  }
  EXPECT_EQ(times[0], times[1]);
}

TEST(Halt, FrontEndEventsDoNotWakeTheProcessor) {
  Machine m;
  MachineScope scope(m);
  // A front end's pacing tick every millisecond, as the window has.
  pc::Scheduler::Source tick;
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
  const std::int64_t loaded = pc::cycles_at(m.now(), pc::kPitClockHz) + 1;
  dos::outp(0x40, 11932 >> 8);
  dos::halt();
  EXPECT_EQ(serviced, 1);
  EXPECT_GE(ticks, 9);
  // Woken by the interrupt exactly 11932 timer ticks after the load, its EOI done.
  EXPECT_EQ(m.now(), pc::time_of_cycle(loaded + 11932, pc::kPitClockHz) + pc::kPortAccessCost);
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

// A program that idles in every way the machine fast-forwards: retrace
// waits, a key-test loop, hlt and delay. Returns the virtual times at which
// each stage ended.
std::vector<Nanos> idle_in_every_way(Machine& m) {
  std::vector<Nanos> times;
  set_mode_13h();
  for (int frame = 0; frame < 3; ++frame) {
    while (dos::inp(0x3DA) & 0x08) {
    }
    while (!(dos::inp(0x3DA) & 0x08)) {
    }
    times.push_back(m.now());
  }
  while (!dos::kbhit()) {
  }
  times.push_back(m.now());
  dos::getch();
  dos::halt();  // the BIOS tick
  times.push_back(m.now());
  dos::delay(300);
  times.push_back(m.now());
  return times;
}

TEST(IdleHook, ResultsAreTheSameWithAndWithoutAHook) {
  std::vector<Nanos> plain, hooked;
  for (bool with_hook : {false, true}) {
    Machine m;
    MachineScope scope(m);
    const auto key = m.scheduler().add_source([&] { m.press_key(pc::PcKey::kA, {}); });
    m.scheduler().schedule(key, 250 * pc::kNanosPerMilli + 123);
    int calls = 0;
    if (with_hook) {
      m.set_idle_hook([&](Nanos until) {
        ++calls;
        EXPECT_GT(until - m.now(), Machine::kIdleJumpThreshold);
      });
    }
    (with_hook ? hooked : plain) = idle_in_every_way(m);
    if (with_hook) {
      EXPECT_GT(calls, 5);
    }
  }
  EXPECT_EQ(plain, hooked);
}

TEST(IdleHook, ADelayIsHeldStretchByStretchPastTwoEventsCloseTogether) {
  Machine m;
  MachineScope scope(m);
  // Two events half a millisecond apart, early in a second's delay: the
  // stretches after them (to each BIOS tick) still go through the hook.
  const Nanos first = 100 * pc::kNanosPerMilli, second = first + pc::kNanosPerMilli / 2;
  const auto a = m.scheduler().add_source([] {});
  const auto b = m.scheduler().add_source([] {});
  m.scheduler().schedule(a, first);
  m.scheduler().schedule(b, second);
  int held_after = 0;
  m.set_idle_hook([&](Nanos) { held_after += m.now() >= second; });
  dos::delay(1000);
  EXPECT_GE(held_after, 15) << "about 16 BIOS ticks come after the two events";
}

TEST(IdleHook, AnEventTheHookSchedulesStopsTheJump) {
  Machine m;
  MachineScope scope(m);
  // The host learns of a key while the program idles and enters it at 40 ms,
  // as a script would.
  const Nanos key_at = 40 * pc::kNanosPerMilli;
  const auto key = m.scheduler().add_source([&] { m.press_key(pc::PcKey::kB, {}); });
  bool scheduled = false;
  m.set_idle_hook([&](Nanos until) {
    if (!scheduled && until > key_at) {
      scheduled = true;
      m.scheduler().schedule(key, key_at);
    }
  });
  while (!dos::kbhit()) {
  }
  EXPECT_TRUE(scheduled);
  EXPECT_GE(m.now(), key_at);
  EXPECT_LE(m.now(), key_at + 2 * pc::kServiceCallCost);
}

}  // namespace
