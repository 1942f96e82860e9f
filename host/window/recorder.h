// Recording a window session as a key script (host/key_script.h) that the
// headless runner replays frame for frame: the battery clock's start at time
// 0, then every key the player pressed into the machine at the virtual
// millisecond it entered.
//
// A key enters the machine exactly as the replay presses it: in its script
// form (host/script_key.h), with the lock keys' state as the BIOS keeps it.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/script_key.h"
#include "pc/keyboard.h"
#include "pc/rtc.h"
#include "pc/time.h"

namespace host::window {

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
