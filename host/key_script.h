// Key scripts: what a headless run (or a replay in the window) presses and
// when. UTF-8 text, one event per line (a line ends with LF or CR LF; the CR
// of a CR LF is not part of the line); blank lines are ignored. A line whose
// first non-blank character is `#` is a comment, and after a complete `key`,
// `shot` or `rtc` action `#` starts a comment to the end of the line (in a
// `type` line it is typed). A line is `TIME ACTION`:
//
//   TIME    milliseconds of virtual time since power-on (`1500`), or after
//           the previous line's last event (`+250`); never earlier than it.
//   key NAME        presses one key: a printable character (`a`, `A` is
//                   Shift+a, `#`), or Esc Enter Space Tab Backspace Up Down
//                   Left Right PgUp PgDn Home End Ins Del F1..F12 Pause
//                   (the program stops until the next key; `Break` alone is
//                   the same key, Ctrl+Pause is written `Ctrl+Break`),
//                   or a key of the numeric keypad: Pad0..Pad9 PadPeriod
//                   PadEnter PadPlus PadMinus PadMultiply PadDivide (what
//                   they type depends on Num Lock, as on the PC),
//                   optionally after Shift+, Ctrl+ and Alt+ (`Shift+Tab`,
//                   `Ctrl+Break`, `Ctrl+Alt+Del`). With Ctrl or Alt a letter
//                   names its key: `Ctrl+C` is Ctrl with the C key, no Shift.
//   type TEXT       each character of TEXT as a key press, 10 ms apart, the
//                   first at TIME. TEXT is the rest of the line after the one
//                   blank that follows `type`, to its very end: blanks before
//                   and after it are typed too.
//   shot FILE.png   saves the picture on the monitor at that moment.
//   rtc YYYY-MM-DD HH:MM:SS   the battery clock's start (only at time 0).
//
// A script is read whole before the program starts, so it is bounded: at
// most kMaxScriptBytes, kMaxScriptLines lines and kMaxScriptEvents key
// presses and shots. An hour of typing recorded in the window is well under
// 1 MiB and 100000 lines; a source that never ends (/dev/zero, an endless
// pipe) is refused as soon as it passes a limit.
#pragma once

#include <cstddef>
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

inline constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;  // 16 MiB
inline constexpr int kMaxScriptLines = 1'000'000;
inline constexpr std::size_t kMaxScriptEvents = 1'000'000;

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
// Reads and parses the script at `path` (a file, a pipe or a device); a
// source past the limits is refused without being read further.
ParsedScript load_key_script(const std::filesystem::path& path);

}  // namespace host
