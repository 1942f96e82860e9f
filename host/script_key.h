// A key in the form a key script names it (host/key_script.h), so that a
// key entered from a keyboard and the same key replayed from a recording
// give the machine the same keystroke.
//
// The script form is the key and the held Shift, Ctrl and Alt; the lock
// keys' state is the BIOS's, in the session and in its replay alike. A key
// whose own name gives another keystroke under the BIOS's lock state than
// under the player's (a keypad digit with the player's Num Lock on and the
// PC's off) takes the nameable key that gives the player's keystroke
// (Shift with the keypad digit), or the key that types the same character;
// the lock keys themselves store no keystroke and have no script form. The
// Pause key stores none either, but holds the program: it is `Pause` (with
// Ctrl `Ctrl+Break`).
//
// Every key's name is worked out once, in one table: a word (`Esc`, `Pad7`,
// `Pause`) or the characters its key types, unshifted and with Shift. A
// key's script form is found from the table without writing its name; the
// name is written only for a recording.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/keyboard.h"

namespace host {

// One key press as a script writes it after `key`.
struct ScriptKey {
  pc::PcKey key;
  pc::Modifiers mods;
};

// Whether a script can name `key` with the held Shift, Ctrl and Alt of
// `mods` (its lock keys do not matter): every key but the lock keys and
// Print Screen.
bool has_script_name(pc::PcKey key, const pc::Modifiers& mods);

// The NAME a script writes for `key` with `mods` (the inverse of
// parse_key_name, for recording sessions), or nothing for keys a script
// cannot name.
std::optional<std::string> key_name_for(pc::PcKey key, const pc::Modifiers& mods);

// Parses a key NAME; on failure returns nothing and sets `error`.
std::optional<ScriptKey> parse_key_name(std::string_view name, std::string& error);

// The script key that gives the machine what `key` with `mods` would, with
// `locks` the BIOS's Caps Lock and Num Lock state; nothing if no
// keystroke, break or pause comes of it.
std::optional<ScriptKey> script_key_for(pc::PcKey key, const pc::Modifiers& mods, const pc::Modifiers& locks);

}  // namespace host
