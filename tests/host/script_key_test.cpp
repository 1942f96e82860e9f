// The script name a key takes: the one a replay presses with the same BIOS
// keystroke, the keypad's keys by their own names; and the names a script
// writes for keys, both ways.
#include "host/script_key.h"

#include <gtest/gtest.h>

#include <optional>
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

pc::Modifiers held(const char* keys) {
  const std::string k = keys;
  pc::Modifiers mods;
  mods.shift = k.find('S') != std::string::npos;
  mods.ctrl = k.find('C') != std::string::npos;
  mods.alt = k.find('A') != std::string::npos;
  return mods;
}

struct NameCase {
  PcKey key;
  const char* mods;  // the held keys: S Shift, C Ctrl, A Alt
  std::optional<std::string> name;  // what a recording writes; nothing: no name
  bool written = true;              // false: a name a script may use that no recording writes
};

const NameCase kNames[] = {
    {PcKey::kA, "", "a"},
    {PcKey::kA, "S", "A"},
    {PcKey::kC, "C", "Ctrl+c"},
    {PcKey::kC, "SC", "Shift+Ctrl+c"},
    {PcKey::kC, "C", "Ctrl+C", false},
    {PcKey::kX, "A", "Alt+x"},
    {PcKey::k7, "", "7"},
    {PcKey::k7, "S", "&"},
    {PcKey::k7, "SC", "Ctrl+&"},
    {PcKey::kEquals, "S", "+"},
    {PcKey::kEquals, "SC", "Ctrl++"},
    {PcKey::kBackquote, "S", "~"},
    {PcKey::kQuote, "S", "\""},
    {PcKey::kSpace, "", "Space"},
    {PcKey::kEsc, "", "Esc"},
    {PcKey::kTab, "S", "Shift+Tab"},
    {PcKey::kPageDown, "", "PgDn"},
    {PcKey::kF12, "", "F12"},
    {PcKey::kDelete, "CA", "Ctrl+Alt+Del"},
    {PcKey::kPad7, "S", "Shift+Pad7"},
    {PcKey::kPadPeriod, "", "PadPeriod"},
    {PcKey::kPadEnter, "", "PadEnter"},
    {PcKey::kPause, "", "Pause"},
    {PcKey::kPause, "S", "Shift+Pause"},
    {PcKey::kPause, "C", "Ctrl+Break"},
    {PcKey::kPause, "", "Break", false},
    {PcKey::kPause, "C", "Ctrl+Pause", false},
    {PcKey::kCapsLock, "", std::nullopt},
    {PcKey::kNumLock, "S", std::nullopt},
    {PcKey::kScrollLock, "", std::nullopt},
    {PcKey::kPrintScreen, "", std::nullopt},
};

TEST(ScriptKey, KeysAndTheirNamesBothWays) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name.value_or("no name for key " + std::to_string(static_cast<int>(c.key))));
    const pc::Modifiers mods = held(c.mods);
    if (c.written) {
      EXPECT_EQ(host::key_name_for(c.key, mods), c.name);
      EXPECT_EQ(host::has_script_name(c.key, mods), c.name.has_value());
    }
    if (!c.name) continue;
    std::string error;
    const auto parsed = host::parse_key_name(*c.name, error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->key, c.key);
    EXPECT_EQ(parsed->mods.shift, mods.shift);
    EXPECT_EQ(parsed->mods.ctrl, mods.ctrl);
    EXPECT_EQ(parsed->mods.alt, mods.alt);
  }
}

// Whatever key and held keys a recording meets, the name it writes reads
// back as that very key, and a key has a name exactly when one is written.
TEST(ScriptKey, EveryNameWrittenReadsBackAsItsKey) {
  for (int k = 0; k <= static_cast<int>(PcKey::kPad9); ++k) {
    for (int m = 0; m < 8; ++m) {
      const auto key = static_cast<PcKey>(k);
      pc::Modifiers mods;
      mods.shift = (m & 1) != 0;
      mods.ctrl = (m & 2) != 0;
      mods.alt = (m & 4) != 0;
      SCOPED_TRACE("key " + std::to_string(k) + " held " + std::to_string(m));
      const auto name = host::key_name_for(key, mods);
      EXPECT_EQ(host::has_script_name(key, mods), name.has_value());
      if (!name) continue;
      std::string error;
      const auto parsed = host::parse_key_name(*name, error);
      ASSERT_TRUE(parsed) << *name << ": " << error;
      EXPECT_EQ(parsed->key, key) << *name;
      EXPECT_EQ(parsed->mods.shift, mods.shift) << *name;
      EXPECT_EQ(parsed->mods.ctrl, mods.ctrl) << *name;
      EXPECT_EQ(parsed->mods.alt, mods.alt) << *name;
    }
  }
}

}  // namespace
