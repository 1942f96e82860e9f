// The Pause key as the BIOS's keyboard interrupt holds it: the interrupted
// program stops, virtual time and the timer interrupt run on, and the next
// character or function key ends the pause and is thrown away.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace {

using pc::kNanosPerMilli;
using pc::kNanosPerSecond;
using pc::Machine;
using pc::Modifiers;
using pc::Nanos;
using pc::PcKey;

int g_user_ticks = 0;  // calls of the program's timer hook at 1Ch
int g_breaks = 0;      // calls of its control-break handler at 23h

struct PauseTest : ::testing::Test {
  void SetUp() override {
    g_user_ticks = 0;
    g_breaks = 0;
    dos::setvect(0x1C, [] { ++g_user_ticks; });
    dos::setvect(0x23, [] { ++g_breaks; });
  }
  Machine m;
  pc::MachineScope scope{m};

  // Runs `fire` at virtual time `at` through a scheduled event, as a front
  // end's keys and stops come.
  void at(Nanos when, std::function<void()> fire) {
    events_.push_back(m.scheduler().add_source(std::move(fire)));
    m.scheduler().schedule(events_.back(), when);
  }
  std::vector<pc::Scheduler::Source> events_;
  void press_at(Nanos when, PcKey key, Modifiers mods = {}) {
    at(when, [this, key, mods] { m.press_key(key, mods); });
  }
};

TEST_F(PauseTest, TheProgramStopsForTenSecondsWhileTheTimerRunsAndTheEndingKeyIsThrownAway) {
  struct Sample {
    long count;
    int ticks;
    bool paused;
  };
  long count = 0;
  std::vector<Sample> samples;
  // (Machine::paused, what a front end shows, is the BIOS's pause flag.)
  const auto sample = [&] { samples.push_back({count, g_user_ticks, m.paused()}); };
  int idle_calls_paused = 0;
  m.set_idle_hook([&](Nanos) { idle_calls_paused += m.paused(); });

  press_at(100 * kNanosPerMilli, PcKey::kPause);
  at(1 * kNanosPerSecond, sample);
  at(10 * kNanosPerSecond, sample);
  press_at(10100 * kNanosPerMilli, PcKey::kX);  // ends the pause
  at(10150 * kNanosPerMilli, sample);
  press_at(10200 * kNanosPerMilli, PcKey::kY);
  // The program: a loop that counts and looks for a key every millisecond.
  while (!dos::kbhit()) {
    ++count;
    dos::delay(1);
  }
  const Nanos resumed_at = m.now();
  EXPECT_EQ(dos::getch(), 'y');
  EXPECT_EQ(dos::kbhit(), 0) << "x ended the pause and is not in the buffer";

  ASSERT_EQ(samples.size(), 3u);
  EXPECT_TRUE(samples[0].paused);
  EXPECT_TRUE(samples[1].paused);
  EXPECT_FALSE(samples[2].paused);
  EXPECT_NEAR(samples[0].count, 100, 2) << "the loop ran until the Pause key";
  EXPECT_EQ(samples[1].count, samples[0].count) << "no step of the program ran while paused";
  // 9 s of the 18.2 Hz tick went on under the pause (163.8 ticks).
  EXPECT_NEAR(samples[1].ticks - samples[0].ticks, 164, 1);
  EXPECT_NEAR(samples[2].count - samples[1].count, 50, 2) << "the loop runs on from the ending key";
  EXPECT_GE(resumed_at, 10200 * kNanosPerMilli);
  EXPECT_LT(resumed_at, 10202 * kNanosPerMilli);
  // The window sleeps through the pause rather than spinning: at least one
  // idle call per timer tick.
  EXPECT_GE(idle_calls_paused, 160);
}

struct EndingCase {
  const char* name;
  PcKey key;
  Modifiers mods;
  bool ends;
};

class PauseEndingTest : public PauseTest, public ::testing::WithParamInterface<EndingCase> {};

// Pause at 10 ms, the key of the case at 20 ms, z at 30 ms, q at 40 ms: a key
// that ends the pause is thrown away and the program reads z; one that does
// not leaves z to end it, and the program reads q.
TEST_P(PauseEndingTest, EndsThePauseOnlyOnACharacterOrFunctionKeyAndStoresNothing) {
  const EndingCase& c = GetParam();
  press_at(10 * kNanosPerMilli, PcKey::kPause);
  press_at(20 * kNanosPerMilli, c.key, c.mods);
  press_at(30 * kNanosPerMilli, PcKey::kZ);
  press_at(40 * kNanosPerMilli, PcKey::kQ);
  EXPECT_EQ(dos::getch(), c.ends ? 'z' : 'q');
  EXPECT_LT(m.now(), (c.ends ? 31 : 41) * kNanosPerMilli);
  EXPECT_FALSE(m.keyboard().paused());
  EXPECT_EQ(dos::kbhit(), 0);
  EXPECT_EQ(g_breaks, 0) << "a control break that ends a pause is thrown away with it";
}

constexpr Modifiers kCtrl{.ctrl = true};
INSTANTIATE_TEST_SUITE_P(
    Keys, PauseEndingTest,
    ::testing::Values(EndingCase{"Letter", PcKey::kA, {}, true}, EndingCase{"FunctionKey", PcKey::kF1, {}, true},
                      EndingCase{"CursorKey", PcKey::kUp, {}, true}, EndingCase{"CtrlC", PcKey::kC, kCtrl, true},
                      EndingCase{"CtrlBreak", PcKey::kPause, kCtrl, true},
                      EndingCase{"PauseAgain", PcKey::kPause, {}, false},
                      EndingCase{"CapsLock", PcKey::kCapsLock, {}, false},
                      EndingCase{"NumLock", PcKey::kNumLock, {}, false},
                      EndingCase{"ScrollLock", PcKey::kScrollLock, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseTest, CtrlPauseIsControlBreakAndDoesNotPause) {
  m.press_key(PcKey::kA, {});
  m.press_key(PcKey::kPause, kCtrl);
  EXPECT_FALSE(m.keyboard().paused());
  EXPECT_EQ(m.pic().request_bits() & 0x02, 0) << "no keyboard interrupt for the pause";
  dos::REGS r{};
  dos::int86(0x16, &r, &r);
  EXPECT_EQ(r.x.ax, 0) << "the zero keystroke of Ctrl+Break";
  EXPECT_EQ(dos::kbhit(), 0);
  EXPECT_EQ(g_breaks, 1) << "DOS took the break";
}

TEST_F(PauseTest, ThePauseWaitsForInterruptsToBeEnabled) {
  // Pressed while the program runs with interrupts disabled, the key takes
  // effect at its sti; a key pressed before then ends the pause it sets.
  for (const bool key_before_sti : {false, true}) {
    const Nanos start = m.now();
    press_at(start + 10 * kNanosPerMilli, PcKey::kPause);
    press_at(start + (key_before_sti ? 15 : 30) * kNanosPerMilli, PcKey::kX);
    dos::disable();
    dos::delay(20);
    EXPECT_EQ(m.now(), start + 20 * kNanosPerMilli) << "still running after the key, interrupts off";
    dos::enable();
    if (key_before_sti) {
      EXPECT_LT(m.now(), start + 21 * kNanosPerMilli) << "nothing left to wait for";
    } else {
      EXPECT_GE(m.now(), start + 30 * kNanosPerMilli) << "the pause began at the sti";
      EXPECT_LT(m.now(), start + 31 * kNanosPerMilli);
    }
    EXPECT_EQ(m.keyboard().size(), 0u);
    EXPECT_FALSE(m.keyboard().paused());
  }
}

TEST_F(PauseTest, AHaltedProgramWakesAfterThePause) {
  press_at(10 * kNanosPerMilli, PcKey::kPause);
  press_at(500 * kNanosPerMilli, PcKey::kSpace);
  const int ticks = g_user_ticks;
  dos::halt();  // the Pause key's interrupt wakes it, once the pause is over
  EXPECT_GE(m.now(), 500 * kNanosPerMilli);
  EXPECT_LT(m.now(), 501 * kNanosPerMilli);
  EXPECT_GT(g_user_ticks - ticks, 5);
  EXPECT_EQ(m.keyboard().size(), 0u);
}

struct FrontEndStop {};

TEST_F(PauseTest, AFrontEndsStopEndsAPauseThatNoKeyEnds) {
  press_at(10 * kNanosPerMilli, PcKey::kPause);
  at(60 * kNanosPerSecond, [] { throw FrontEndStop{}; });  // as the runner's time limit stops a run
  int steps = 0;
  EXPECT_THROW(
      {
        for (;;) {
          ++steps;
          dos::delay(5);
        }
      },
      FrontEndStop);
  EXPECT_EQ(m.now(), 60 * kNanosPerSecond);
  EXPECT_LE(steps, 3) << "the program was paused from 10 ms on";
  EXPECT_TRUE(m.keyboard().paused());
}

TEST_F(PauseTest, APauseWithNothingLeftToEndItTerminatesTheProgram) {
  std::string err;
  m.set_output([](std::string_view) {}, [&err](std::string_view text) { err += text; });
  dos::outp(0x43, 0x30);  // the timer's last interrupt, in 55 ms
  dos::outp(0x40, 0x00);
  dos::outp(0x40, 0x00);
  press_at(10 * kNanosPerMilli, PcKey::kPause);
  try {
    for (int i = 0; i < 100; ++i) dos::delay(5);
    ADD_FAILURE() << "the program ran on";
  } catch (const pc::ProgramTerminated& t) {
    EXPECT_EQ(t.exit_code, 1);
    EXPECT_FALSE(t.exit_processing);
  }
  EXPECT_EQ(err, "The PC paused with nothing left to end the pause.\n");
  EXPECT_GT(m.now(), 54 * kNanosPerMilli) << "the last timer interrupt came first";
}

}  // namespace
