// The rule both front ends press keys by, whatever the player's layout: a
// key of the main block that types a character (unmodified, with Shift or
// with AltGr) is pressed on the US key that types the character the
// player's layout gave; everything else (Esc, the function keys, the grey
// keys, the keypad, keys held with Ctrl or Alt), and a character the US
// keyboard cannot type, comes from the key's position. Where a front end
// learns a key's position and its text (SDL's scancodes and text input,
// the page's KeyboardEvent.code and .key) stays in the front end.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "pc/keyboard.h"

namespace host {

// One key press for the machine.
struct KeyPress {
  pc::PcKey key;
  pc::Modifiers mods;
  bool operator==(const KeyPress& other) const {
    return key == other.key && mods.shift == other.mods.shift && mods.ctrl == other.mods.ctrl &&
           mods.alt == other.mods.alt && mods.caps_lock == other.mods.caps_lock &&
           mods.num_lock == other.mods.num_lock;
  }
};

// Whether the press of `key` types a character of the player's layout, and
// so is pressed by that character: a key of the main block, held with
// neither Ctrl nor an Alt that is not AltGr.
bool types_text(pc::PcKey key, bool ctrl, bool alt);

// The press of the US key that types `c` (with Shift as it needs), or
// nothing for a character the US keyboard cannot type (another script, an
// accented letter): then the key's position counts.
std::optional<KeyPress> press_for_char(char32_t c);

// Decodes the UTF-8 code point of `text` at `i` and moves `i` past it;
// malformed or cut-off bytes give U+FFFD.
char32_t next_code_point(std::string_view text, std::size_t& i);
// The one code point `text` holds, or nothing if it holds none or more
// (a key's name in place of text: "Dead", "Unidentified").
std::optional<char32_t> single_code_point(std::string_view text);

}  // namespace host
