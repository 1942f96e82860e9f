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
#pragma once

#include <optional>

#include "host/key_script.h"
#include "pc/keyboard.h"

namespace host {

// The script key that gives the machine what `key` with `mods` would, with
// `locks` the BIOS's Caps Lock and Num Lock state; nothing if no
// keystroke, break or pause comes of it.
std::optional<ScriptKey> script_key_for(pc::PcKey key, const pc::Modifiers& mods, const pc::Modifiers& locks);

}  // namespace host
