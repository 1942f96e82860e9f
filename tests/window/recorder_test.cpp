// What the window records for a key: the Pause key by its name, and the
// recording's writes (the names a key takes: tests/host/script_key_test.cpp).
#include "host/window/recorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/script_key.h"

#include "tests/support/scratch.h"

namespace {

using host::script_key_for;
using pc::PcKey;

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
