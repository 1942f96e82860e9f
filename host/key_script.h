// Key scripts: what a headless run (or a replay in the window) presses and
// when. UTF-8 text, one event per line; `#` starts a comment line (and a
// comment after a complete `key`, `shot` or `rtc` action); blank lines are
// ignored; trailing blanks are dropped. A line is `TIME ACTION`:
//
//   TIME    milliseconds of virtual time since power-on (`1500`), or after
//           the previous line's last event (`+250`); never earlier than it.
//   key NAME        presses one key: a printable character (`a`, `A` is
//                   Shift+a, `#`), or Esc Enter Space Tab Backspace Up Down
//                   Left Right PgUp PgDn Home End Ins Del F1..F12 Break,
//                   or a key of the numeric keypad: Pad0..Pad9 PadPeriod
//                   PadEnter PadPlus PadMinus PadMultiply PadDivide (what
//                   they type depends on Num Lock, as on the PC),
//                   optionally after Shift+, Ctrl+ and Alt+ (`Shift+Tab`,
//                   `Ctrl+Break`, `Ctrl+Alt+Del`). With Ctrl or Alt a letter
//                   names its key: `Ctrl+C` is Ctrl with the C key, no Shift.
//   type TEXT       each character of the rest of the line as a key press,
//                   10 ms apart, the first at TIME.
//   shot FILE.png   saves the picture on the monitor at that moment.
//   rtc YYYY-MM-DD HH:MM:SS   the battery clock's start (only at time 0).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/keyboard.h"
#include "pc/rtc.h"
#include "pc/time.h"

namespace host {

inline constexpr pc::Nanos kTypeIntervalNs = 10 * pc::kNanosPerMilli;

struct ScriptEvent {
  enum class Kind { kKey, kShot };
  Kind kind = Kind::kKey;
  pc::Nanos at = 0;  // virtual time since power-on
  pc::PcKey key = pc::PcKey::kSpace;
  pc::Modifiers mods{};
  std::filesystem::path shot;  // as written; relative to the host's working directory
  int line = 0;                // where it was written
};

struct KeyScript {
  std::vector<ScriptEvent> events;  // in time order
  std::optional<pc::DateTime> rtc;
};

struct ParsedScript {
  std::optional<KeyScript> script;  // set when the script is valid
  int error_line = 0;               // otherwise the line at fault (0: the file as a whole)
  std::string error;                // and the problem
};

ParsedScript parse_key_script(std::string_view text);
ParsedScript load_key_script(const std::filesystem::path& path);

// One key press as a script writes it after `key`.
struct ScriptKey {
  pc::PcKey key;
  pc::Modifiers mods;
};
// Parses a key NAME; on failure returns nothing and sets `error`.
std::optional<ScriptKey> parse_key_name(std::string_view name, std::string& error);
// The NAME a script writes for `key` with `mods` (the inverse of
// parse_key_name, for recording sessions), or nothing for keys a script
// cannot name (the lock keys, Print Screen).
std::optional<std::string> key_name_for(pc::PcKey key, const pc::Modifiers& mods);

}  // namespace host
