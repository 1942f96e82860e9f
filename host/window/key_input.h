// Keys from SDL to the PC's US 101-key keyboard, by the rule of
// host/typed_key.h: printable characters come from what the user's own
// keyboard layout types (SDL_TEXTINPUT); everything else (Esc, the function
// keys, the grey keys, the keypad, and any key held with Ctrl or Alt, for
// which no text arrives) comes from the key's position (SDL_KEYDOWN
// scancode). Held keys repeat with SDL's key repeat, as the
// BIOS typematic would.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "host/typed_key.h"
#include "pc/keyboard.h"

namespace host::window {

// The key of the US keyboard at the position of SDL scancode `scancode`, or
// nothing for keys the PC keyboard does not have (and for Shift, Ctrl, Alt,
// which are modifiers only).
std::optional<pc::PcKey> pc_key_for_scancode(SDL_Scancode scancode);

// Modifier state of an SDL key event as the PC keyboard sees it.
pc::Modifiers pc_modifiers(Uint16 sdl_mod);

// Turns a stream of SDL key and text events into key presses. A printable
// key's SDL_KEYDOWN is held back until its SDL_TEXTINPUT arrives (normally
// the next event); if none comes by the next key event or the end of the
// batch, or the text is a character the US keyboard cannot type, the key at
// that position is pressed instead.
class KeyInput {
 public:
  // Feeds one event; presses that are complete are appended to `out`.
  // Returns true if the event was a key or text event (consumed).
  bool feed(const SDL_Event& event, std::vector<KeyPress>& out);
  // The end of a batch of events: a held-back key is pressed.
  void flush(std::vector<KeyPress>& out);

 private:
  enum class Pending { kNone, kFallback, kSwallowText };
  Pending pending_ = Pending::kNone;
  KeyPress fallback_{pc::PcKey::kSpace, {}};
};

}  // namespace host::window
