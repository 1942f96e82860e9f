// What the window records for a key: the script name that a replay presses
// with the same BIOS keystroke, the keypad's keys by their own names.
#include "host/window/recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/scratch.h"

namespace {

using host::window::script_key_for;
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

TEST(Recorder, KeysAreWrittenByTheNameThatReplaysTheirKeystroke) {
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

// The Pause key stores no keystroke but holds the program: it is recorded
// by its own name, and with Ctrl as the break.
TEST(Recorder, ThePauseKeyIsRecordedAsPauseAndWithCtrlAsBreak) {
  test_support::ScratchDir scratch;
  host::window::Recorder recorder;
  ASSERT_EQ(recorder.open(scratch / "session.keys", pc::DateTime{1995, 6, 1, 12, 0, 0}), "");
  pc::Modifiers ctrl;
  ctrl.ctrl = true;
  for (const auto& [at_ms, mods] : {std::pair{100, pc::Modifiers{}}, std::pair{200, ctrl}}) {
    const auto key = script_key_for(PcKey::kPause, mods, pc::Modifiers{});
    ASSERT_TRUE(key) << at_ms;
    recorder.key(at_ms * pc::kNanosPerMilli, *key);
  }
  EXPECT_EQ(recorder.close(300 * pc::kNanosPerMilli), "");
  const std::string script = test_support::read_file(scratch / "session.keys");
  EXPECT_NE(script.find("\n100 key Pause\n200 key Ctrl+Break\n"), std::string::npos) << script;
}

// A recording that cannot be written to its end says so when it is closed
// (the window then ends with 1), instead of leaving a cut-off script unsaid.
TEST(Recorder, AFailedWriteIsReportedAtTheClose) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  host::window::Recorder recorder;
  ASSERT_EQ(recorder.open("/dev/full", pc::DateTime{1995, 6, 1, 12, 0, 0}), "");
  recorder.key(100 * pc::kNanosPerMilli, host::ScriptKey{PcKey::kA, {}});
  EXPECT_EQ(recorder.close(200 * pc::kNanosPerMilli), "cannot write the recording /dev/full");
}

TEST(Recorder, AClosedRecordingThatWasWrittenReportsNothing) {
  test_support::ScratchDir scratch;
  host::window::Recorder recorder;
  ASSERT_EQ(recorder.open(scratch / "session.keys", pc::DateTime{1995, 6, 1, 12, 0, 0}), "");
  recorder.key(100 * pc::kNanosPerMilli, host::ScriptKey{PcKey::kA, {}});
  EXPECT_EQ(recorder.close(200 * pc::kNanosPerMilli), "");
  EXPECT_NE(test_support::read_file(scratch / "session.keys").find("\n100 key a\n"), std::string::npos);
}

}  // namespace
