/*
 * Turns a page's key event into a press on the PC keyboard in two stages. The event's code is
 * first looked up in a fixed table, which gives the key at that position and a press with the
 * event's modifiers. If that key types text, the event's text is then tried, and a US key found
 * for it replaces the whole press. Where that fails, the press by position stands.
 */
#include "host/web/keys.h"

#include <utility>

namespace host::web {

namespace {

using pc::PcKey;

// KeyboardEvent.code names the position on the US keyboard, as SDL's
// scancodes do; the same keys as the window's table.
constexpr std::pair<std::string_view, PcKey> kCodeKeys[] = {
    {"Escape", PcKey::kEsc},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
    {"Backquote", PcKey::kBackquote},
    {"Digit1", PcKey::k1},
    {"Digit2", PcKey::k2},
    {"Digit3", PcKey::k3},
    {"Digit4", PcKey::k4},
    {"Digit5", PcKey::k5},
    {"Digit6", PcKey::k6},
    {"Digit7", PcKey::k7},
    {"Digit8", PcKey::k8},
    {"Digit9", PcKey::k9},
    {"Digit0", PcKey::k0},
    {"Minus", PcKey::kMinus},
    {"Equal", PcKey::kEquals},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"KeyQ", PcKey::kQ},
    {"KeyW", PcKey::kW},
    {"KeyE", PcKey::kE},
    {"KeyR", PcKey::kR},
    {"KeyT", PcKey::kT},
    {"KeyY", PcKey::kY},
    {"KeyU", PcKey::kU},
    {"KeyI", PcKey::kI},
    {"KeyO", PcKey::kO},
    {"KeyP", PcKey::kP},
    {"BracketLeft", PcKey::kLeftBracket},
    {"BracketRight", PcKey::kRightBracket},
    {"Backslash", PcKey::kBackslash},  // also the ISO key beside Enter
    {"CapsLock", PcKey::kCapsLock},
    {"KeyA", PcKey::kA},
    {"KeyS", PcKey::kS},
    {"KeyD", PcKey::kD},
    {"KeyF", PcKey::kF},
    {"KeyG", PcKey::kG},
    {"KeyH", PcKey::kH},
    {"KeyJ", PcKey::kJ},
    {"KeyK", PcKey::kK},
    {"KeyL", PcKey::kL},
    {"Semicolon", PcKey::kSemicolon},
    {"Quote", PcKey::kQuote},
    {"Enter", PcKey::kEnter},
    {"KeyZ", PcKey::kZ},
    {"KeyX", PcKey::kX},
    {"KeyC", PcKey::kC},
    {"KeyV", PcKey::kV},
    {"KeyB", PcKey::kB},
    {"KeyN", PcKey::kN},
    {"KeyM", PcKey::kM},
    {"Comma", PcKey::kComma},
    {"Period", PcKey::kPeriod},
    {"Slash", PcKey::kSlash},
    {"Space", PcKey::kSpace},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"PageUp", PcKey::kPageUp},
    {"PageDown", PcKey::kPageDown},
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"PrintScreen", PcKey::kPrintScreen},
    {"ScrollLock", PcKey::kScrollLock},
    {"Pause", PcKey::kPause},
    {"NumLock", PcKey::kNumLock},
    {"NumpadDivide", PcKey::kPadDivide},
    {"NumpadMultiply", PcKey::kPadMultiply},
    {"NumpadSubtract", PcKey::kPadMinus},
    {"NumpadAdd", PcKey::kPadPlus},
    {"NumpadEnter", PcKey::kPadEnter},
    {"NumpadDecimal", PcKey::kPadPeriod},
    {"Numpad0", PcKey::kPad0},
    {"Numpad1", PcKey::kPad1},
    {"Numpad2", PcKey::kPad2},
    {"Numpad3", PcKey::kPad3},
    {"Numpad4", PcKey::kPad4},
    {"Numpad5", PcKey::kPad5},
    {"Numpad6", PcKey::kPad6},
    {"Numpad7", PcKey::kPad7},
    {"Numpad8", PcKey::kPad8},
    {"Numpad9", PcKey::kPad9},
    // What some keyboards send for Ctrl+Pause, and the keypad keys of others.
    {"Cancel", PcKey::kPause},
    {"NumpadEqual", PcKey::kEquals},
    {"NumpadComma", PcKey::kPadPeriod},
};

}  // namespace

// Compares the whole name, case included, and gives nothing for an empty or unknown one. Several
// names may share a key, as "Pause" and "Cancel" do.
std::optional<pc::PcKey> pc_key_for_code(std::string_view code) {
  for (const auto& [name, key] : kCodeKeys) {
    if (name == code) return key;
  }
  return std::nullopt;
}

std::optional<KeyPress> key_press_for(const PageKey& event) {
  const auto key = pc_key_for_code(event.code);
  // The position must be known even for a key that types text: without it there is no telling
  // whether the text counts.
  if (!key) return std::nullopt;
  KeyPress press{*key, {}};
  press.mods.shift = event.shift;
  // With AltGr held, Ctrl and Alt are both dropped before types_text sees them, or it would refuse
  // the key. On a German layout AltGr+Q thus counts as the text @, not as Ctrl+Alt+Q.
  press.mods.ctrl = event.ctrl && !event.alt_graph;
  press.mods.alt = event.alt && !event.alt_graph;
  press.mods.caps_lock = event.caps_lock;
  press.mods.num_lock = event.num_lock;
  // AltGr types characters on many layouts: its text counts like that of an
  // unmodified key.
  if (types_text(*key, press.mods.ctrl, press.mods.alt)) {
    if (const auto c = single_code_point(event.text)) {
      // Shift now follows the character, not the event: on a French layout Shift with Digit1 types
      // 1, which the US keyboard types without Shift.
      if (const auto typed = press_for_char(*c)) return typed;
    }
  }
  // Reached by keys that type no text, by names such as "Dead", and by characters the US keyboard
  // lacks: é from the French Digit2 becomes a press of the US 2 key.
  return press;
}

}  // namespace host::web
