// Keys from the page to the PC's US 101-key keyboard, by the rule the window
// takes them from SDL by (host/typed_key.h): a key that types a character is
// pressed on the US key that types the character the player's own layout
// gave (KeyboardEvent.key); everything else, and a character the US
// keyboard cannot type, comes from the key's position (KeyboardEvent.code).
#pragma once

#include <optional>
#include <string_view>

#include "host/typed_key.h"
#include "pc/keyboard.h"

namespace host::web {

// The key of the US keyboard at the position KeyboardEvent.code names, or
// nothing for keys the PC keyboard does not have (and for Shift, Ctrl, Alt,
// which are modifiers only).
std::optional<pc::PcKey> pc_key_for_code(std::string_view code);

// One key event of the page.
struct PageKey {
  std::string_view code;  // KeyboardEvent.code
  std::string_view text;  // KeyboardEvent.key (UTF-8)
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool alt_graph = false;  // the layout's AltGr is held (it may report Ctrl and Alt too)
  bool caps_lock = false;  // the player's Caps Lock and Num Lock (getModifierState)
  bool num_lock = false;
};

// The press for one key event, or nothing for keys the PC does not have,
// with the player's lock keys as the page saw them. A press entered in its
// script form (KeyEntry::Form::kAsReplayed, as the window enters keys)
// gives the keystroke the player's keyboard gave, whatever the PC's own
// Caps Lock and Num Lock.
std::optional<KeyPress> key_press_for(const PageKey& event);

}  // namespace host::web
