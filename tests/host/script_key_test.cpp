// The script name a key takes: the one a replay presses with the same BIOS
// keystroke, the keypad's keys by their own names.
#include "host/script_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::script_key_for;
using pc::PcKey;

struct Case {
  const char* what;
  PcKey key;
  bool player_num_lock;  // the player's Num Lock, as SDL reports it
  bool pc_num_lock;      // the BIOS's Num Lock, which a replay has too
  const char* recorded;
  std::uint16_t stroke;  // scan code << 8 | character
};

const Case kCases[] = {
    {"keypad digit, both locks on", PcKey::kPad7, true, true, "Pad7", 0x4737},
    {"keypad digit, player's lock on", PcKey::kPad7, true, false, "Shift+Pad7", 0x4737},
    {"keypad arrow, locks off", PcKey::kPad8, false, false, "Pad8", 0x4800},
    {"keypad zero", PcKey::kPad0, true, true, "Pad0", 0x5230},
    {"keypad period", PcKey::kPadPeriod, true, true, "PadPeriod", 0x532E},
    {"keypad enter", PcKey::kPadEnter, false, false, "PadEnter", 0x1C0D},
    {"keypad plus", PcKey::kPadPlus, false, false, "PadPlus", 0x4E2B},
    {"keypad minus", PcKey::kPadMinus, false, false, "PadMinus", 0x4A2D},
    {"keypad multiply", PcKey::kPadMultiply, false, false, "PadMultiply", 0x372A},
    {"keypad divide", PcKey::kPadDivide, false, false, "PadDivide", 0x352F},
    {"main-row digit", PcKey::k7, true, false, "7", 0x0837},
};

TEST(ScriptKey, KeysTakeTheNameThatReplaysTheirKeystroke) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pc::Modifiers player;
    player.num_lock = c.player_num_lock;
    pc::Modifiers locks;
    locks.num_lock = c.pc_num_lock;
    const auto key = script_key_for(c.key, player, locks);
    ASSERT_TRUE(key);
    const auto name = host::key_name_for(key->key, key->mods);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, c.recorded);
    // The replay reads the name back and presses it under the BIOS's locks.
    std::string error;
    const auto replayed = host::parse_key_name(*name, error);
    ASSERT_TRUE(replayed) << error;
    pc::Modifiers mods = replayed->mods;
    mods.num_lock = c.pc_num_lock;
    const auto stroke = pc::translate_key(replayed->key, mods);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->scan << 8 | stroke->ascii, c.stroke);
  }
}

}  // namespace
