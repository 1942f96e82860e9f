// The keys a front end takes enter the machine at whole milliseconds, in the
// order taken, and by the BIOS's pause rules.
#include "host/key_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/machine.h"

namespace {

using pc::PcKey;
constexpr pc::Nanos kMs = pc::kNanosPerMilli;

host::KeyPress key(PcKey k, bool ctrl = false) {
  host::KeyPress press{k, {}};
  press.mods.ctrl = ctrl;
  return press;
}

struct KeyEntryTest : ::testing::Test {
  pc::Machine m;
  pc::MachineScope scope{m};
  std::vector<std::string> entered;  // "at-ms name", as a recording would write them
  host::KeyEntry keys{m, host::KeyEntry::Form::kAsReplayed, [this](pc::Nanos at, const host::ScriptKey& k) {
                        entered.push_back(std::to_string(at / kMs) + (at % kMs ? "+" : " ") +
                                          host::key_name_for(k.key, k.mods).value_or("?"));
                      }};
  ~KeyEntryTest() override { keys.cancel(); }
};

TEST_F(KeyEntryTest, KeysTakenBetweenMillisecondsEnterAtTheNextInTheirOrder) {
  keys.enter(0, {key(PcKey::kA)});
  EXPECT_EQ(entered, std::vector<std::string>{"0 a"});
  m.advance_to(1 * kMs + 400'000);
  keys.enter(m.now(), {key(PcKey::kB), key(PcKey::kC)});
  keys.then(m.now(), [this](pc::Nanos at) { entered.push_back(std::to_string(at / kMs) + " step"); });
  EXPECT_EQ(entered.size(), 1u) << "held back to the next whole millisecond";
  m.advance_to(2 * kMs);
  // A key taken at a whole millisecond while others are held waits behind them.
  keys.enter(2 * kMs, {key(PcKey::kD)});
  m.advance_to(3 * kMs);
  EXPECT_EQ(entered, (std::vector<std::string>{"0 a", "2 b", "2 c", "2 step", "2 d"}));
}

TEST_F(KeyEntryTest, WhilePausedOnlyAKeyThatEndsThePauseEnters) {
  m.keyboard().set_paused(true);
  keys.enter(0, {key(PcKey::kPause), key(PcKey::kPause, true)});
  EXPECT_EQ(entered, std::vector<std::string>{"0 Ctrl+Break"}) << "Pause again does nothing; the break ends it";
  EXPECT_FALSE(keys.break_entered()) << "a break that ends a pause breaks nothing";
  m.keyboard().set_paused(true);
  keys.enter(0, {key(PcKey::kA)});
  EXPECT_EQ(entered.back(), "0 a") << "any key ends the pause";
  m.keyboard().set_paused(false);
  keys.enter(0, {key(PcKey::kPause, true)});
  EXPECT_TRUE(keys.break_entered());
}

}  // namespace
