// Recording a window session as a key script (host/key_script.h) that the
// headless runner replays frame for frame: the battery clock's start at time
// 0, then every key the player pressed into the machine at the virtual
// millisecond it entered.
//
// A key enters the machine exactly as the replay presses it: in its script
// form (the key and the held Shift, Ctrl and Alt), with the lock keys' state
// as the BIOS keeps it. A key whose own name gives another keystroke under
// the BIOS's lock state than under the player's (a keypad digit with the
// player's Num Lock on and the PC's off) enters as the nameable key that
// gives the player's keystroke (Shift with the keypad digit), or the key
// that types the same character; the lock keys themselves store no
// keystroke and are not recorded. The Pause key stores none either, but
// holds the program: it is recorded as `Pause` (with Ctrl as `Ctrl+Break`).
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/key_script.h"
#include "pc/keyboard.h"
#include "pc/rtc.h"
#include "pc/time.h"

namespace host::window {

// The script key that gives the machine what `key` with `mods` would, with
// `locks` the BIOS's Caps Lock and Num Lock state; nothing if no
// keystroke, break or pause comes of it.
std::optional<ScriptKey> script_key_for(pc::PcKey key, const pc::Modifiers& mods, const pc::Modifiers& locks);

class Recorder {
 public:
  // Creates `path` and writes the clock's start; an empty string or the problem.
  std::string open(const std::filesystem::path& path, const pc::DateTime& rtc_start);
  bool is_open() const { return out_.is_open(); }
  // One key pressed at virtual time `at` (whole milliseconds).
  void key(pc::Nanos at, const ScriptKey& key);
  // The end of the session (a closing comment); the file is complete.
  // Returns an empty string, or the problem if any write failed.
  std::string close(pc::Nanos at);

 private:
  std::ofstream out_;
  std::filesystem::path path_;
};

}  // namespace host::window
