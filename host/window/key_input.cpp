/*
 * Turns SDL keyboard events into PC key presses. SDL reports a key and the text it types as
 * separate events, so feed() holds a text-typing key in `fallback_` until its text arrives, and
 * `pending_` records what to do with that text. The text's characters then decide the presses, and
 * the held key is used only if none of them can be typed. A key whose text never comes is released
 * by flush(), which feed() calls at the next key down; after the last event the caller has to
 * flush, or that key stays held.
 */
#include "host/window/key_input.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace host::window {

namespace {

using pc::PcKey;

// Scancodes name physical positions, so this mapping ignores the host's layout. Several scancodes
// may share one PcKey, as both backslash positions do, so the table cannot simply be read
// backwards.
constexpr std::pair<SDL_Scancode, PcKey> kScancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::kEsc},
    {SDL_SCANCODE_F1, PcKey::kF1},
    {SDL_SCANCODE_F2, PcKey::kF2},
    {SDL_SCANCODE_F3, PcKey::kF3},
    {SDL_SCANCODE_F4, PcKey::kF4},
    {SDL_SCANCODE_F5, PcKey::kF5},
    {SDL_SCANCODE_F6, PcKey::kF6},
    {SDL_SCANCODE_F7, PcKey::kF7},
    {SDL_SCANCODE_F8, PcKey::kF8},
    {SDL_SCANCODE_F9, PcKey::kF9},
    {SDL_SCANCODE_F10, PcKey::kF10},
    {SDL_SCANCODE_F11, PcKey::kF11},
    {SDL_SCANCODE_F12, PcKey::kF12},
    {SDL_SCANCODE_GRAVE, PcKey::kBackquote},
    {SDL_SCANCODE_1, PcKey::k1},
    {SDL_SCANCODE_2, PcKey::k2},
    {SDL_SCANCODE_3, PcKey::k3},
    {SDL_SCANCODE_4, PcKey::k4},
    {SDL_SCANCODE_5, PcKey::k5},
    {SDL_SCANCODE_6, PcKey::k6},
    {SDL_SCANCODE_7, PcKey::k7},
    {SDL_SCANCODE_8, PcKey::k8},
    {SDL_SCANCODE_9, PcKey::k9},
    {SDL_SCANCODE_0, PcKey::k0},
    {SDL_SCANCODE_MINUS, PcKey::kMinus},
    {SDL_SCANCODE_EQUALS, PcKey::kEquals},
    {SDL_SCANCODE_BACKSPACE, PcKey::kBackspace},
    {SDL_SCANCODE_TAB, PcKey::kTab},
    {SDL_SCANCODE_Q, PcKey::kQ},
    {SDL_SCANCODE_W, PcKey::kW},
    {SDL_SCANCODE_E, PcKey::kE},
    {SDL_SCANCODE_R, PcKey::kR},
    {SDL_SCANCODE_T, PcKey::kT},
    {SDL_SCANCODE_Y, PcKey::kY},
    {SDL_SCANCODE_U, PcKey::kU},
    {SDL_SCANCODE_I, PcKey::kI},
    {SDL_SCANCODE_O, PcKey::kO},
    {SDL_SCANCODE_P, PcKey::kP},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::kLeftBracket},
    {SDL_SCANCODE_RIGHTBRACKET, PcKey::kRightBracket},
    {SDL_SCANCODE_BACKSLASH, PcKey::kBackslash},
    {SDL_SCANCODE_NONUSHASH, PcKey::kBackslash},  // the ISO key in its place
    {SDL_SCANCODE_CAPSLOCK, PcKey::kCapsLock},
    {SDL_SCANCODE_A, PcKey::kA},
    {SDL_SCANCODE_S, PcKey::kS},
    {SDL_SCANCODE_D, PcKey::kD},
    {SDL_SCANCODE_F, PcKey::kF},
    {SDL_SCANCODE_G, PcKey::kG},
    {SDL_SCANCODE_H, PcKey::kH},
    {SDL_SCANCODE_J, PcKey::kJ},
    {SDL_SCANCODE_K, PcKey::kK},
    {SDL_SCANCODE_L, PcKey::kL},
    {SDL_SCANCODE_SEMICOLON, PcKey::kSemicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::kQuote},
    {SDL_SCANCODE_RETURN, PcKey::kEnter},
    {SDL_SCANCODE_Z, PcKey::kZ},
    {SDL_SCANCODE_X, PcKey::kX},
    {SDL_SCANCODE_C, PcKey::kC},
    {SDL_SCANCODE_V, PcKey::kV},
    {SDL_SCANCODE_B, PcKey::kB},
    {SDL_SCANCODE_N, PcKey::kN},
    {SDL_SCANCODE_M, PcKey::kM},
    {SDL_SCANCODE_COMMA, PcKey::kComma},
    {SDL_SCANCODE_PERIOD, PcKey::kPeriod},
    {SDL_SCANCODE_SLASH, PcKey::kSlash},
    {SDL_SCANCODE_SPACE, PcKey::kSpace},
    {SDL_SCANCODE_INSERT, PcKey::kInsert},
    {SDL_SCANCODE_DELETE, PcKey::kDelete},
    {SDL_SCANCODE_HOME, PcKey::kHome},
    {SDL_SCANCODE_END, PcKey::kEnd},
    {SDL_SCANCODE_PAGEUP, PcKey::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::kPageDown},
    {SDL_SCANCODE_UP, PcKey::kUp},
    {SDL_SCANCODE_DOWN, PcKey::kDown},
    {SDL_SCANCODE_LEFT, PcKey::kLeft},
    {SDL_SCANCODE_RIGHT, PcKey::kRight},
    {SDL_SCANCODE_PRINTSCREEN, PcKey::kPrintScreen},
    {SDL_SCANCODE_SCROLLLOCK, PcKey::kScrollLock},
    {SDL_SCANCODE_PAUSE, PcKey::kPause},
    {SDL_SCANCODE_NUMLOCKCLEAR, PcKey::kNumLock},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::kPadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::kPadMultiply},
    {SDL_SCANCODE_KP_MINUS, PcKey::kPadMinus},
    {SDL_SCANCODE_KP_PLUS, PcKey::kPadPlus},
    {SDL_SCANCODE_KP_ENTER, PcKey::kPadEnter},
    {SDL_SCANCODE_KP_PERIOD, PcKey::kPadPeriod},
    {SDL_SCANCODE_KP_0, PcKey::kPad0},
    {SDL_SCANCODE_KP_1, PcKey::kPad1},
    {SDL_SCANCODE_KP_2, PcKey::kPad2},
    {SDL_SCANCODE_KP_3, PcKey::kPad3},
    {SDL_SCANCODE_KP_4, PcKey::kPad4},
    {SDL_SCANCODE_KP_5, PcKey::kPad5},
    {SDL_SCANCODE_KP_6, PcKey::kPad6},
    {SDL_SCANCODE_KP_7, PcKey::kPad7},
    {SDL_SCANCODE_KP_8, PcKey::kPad8},
    {SDL_SCANCODE_KP_9, PcKey::kPad9},
    // Keys some keyboards send for Ctrl+Pause and Print Screen's other half.
    {SDL_SCANCODE_CANCEL, PcKey::kPause},
    {SDL_SCANCODE_SYSREQ, PcKey::kPrintScreen},
    {SDL_SCANCODE_KP_EQUALS, PcKey::kEquals},
    {SDL_SCANCODE_KP_COMMA, PcKey::kPadPeriod},
};

}  // namespace

// Linear search, first match wins. Keys not in the table, such as F13 or Shift itself, give
// nullopt.
std::optional<pc::PcKey> pc_key_for_scancode(SDL_Scancode scancode) {
  for (const auto& [sdl, key] : kScancodeKeys) {
    if (sdl == scancode) return key;
  }
  return std::nullopt;
}

// The SHIFT, CTRL and ALT masks each cover the left and right key, so `alt` is also set for Right
// Alt, although feed() counts only Left Alt when it asks whether a key types text.
pc::Modifiers pc_modifiers(Uint16 sdl_mod) {
  pc::Modifiers mods;
  mods.shift = (sdl_mod & KMOD_SHIFT) != 0;
  mods.ctrl = (sdl_mod & KMOD_CTRL) != 0;
  mods.alt = (sdl_mod & KMOD_ALT) != 0;
  mods.caps_lock = (sdl_mod & KMOD_CAPS) != 0;
  mods.num_lock = (sdl_mod & KMOD_NUM) != 0;
  return mods;
}

bool KeyInput::feed(const SDL_Event& event, std::vector<KeyPress>& out) {
  if (event.type == SDL_KEYDOWN) {
    // A key still waiting for text is settled before the new one, which keeps presses in order: A
    // down, then B down with no text between, puts out A here and then considers B.
    flush(out);
    const auto key = pc_key_for_scancode(event.key.keysym.scancode);
    // The event is still consumed. Nothing is pending after the flush, so any text this key sends
    // is typed character by character.
    if (!key) return true;
    const Uint16 mod = event.key.keysym.mod;
    const KeyPress press{*key, pc_modifiers(mod)};
    // Right Alt alone is AltGr on many layouts: it types characters, so its
    // text is awaited like that of an unmodified key.
    if (types_text(*key, (mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0)) {
      // Nothing is put out yet; the text event or a flush decides which press this becomes.
      pending_ = Pending::kFallback;
      fallback_ = press;
    } else {
      out.push_back(press);
      // The keypad's keys and some Ctrl combinations also send text: the key
      // itself has been pressed, so that text is not pressed again.
      pending_ = Pending::kSwallowText;
    }
    return true;
  }
  if (event.type == SDL_TEXTINPUT) {
    // Taking the state resets it, so one key down governs one text event at most. Further text
    // without a new key down is typed by its characters, with no fallback and no swallowing.
    const Pending pending = std::exchange(pending_, Pending::kNone);
    if (pending == Pending::kSwallowText) return true;
    bool pressed = false;
    // The length is bounded by the array, so the scan stays inside it even without a terminating
    // zero.
    const std::string_view text(event.text.text, strnlen(event.text.text, sizeof event.text.text));
    // The loop header has no increment: it relies on next_code_point to move `i` past the
    // character it reads.
    for (std::size_t i = 0; i < text.size();) {
      if (const auto typed = press_for_char(next_code_point(text, i))) {
        // One text event can give several presses. Characters without a press are skipped, and a
        // single one that has a press is enough to rule out the fallback.
        out.push_back(*typed);
        pressed = true;
      }
    }
    // A character the US keyboard cannot type (another script, an accented
    // letter): the key in that position is pressed instead.
    if (!pressed && pending == Pending::kFallback) out.push_back(fallback_);
    return true;
  }
  // Consumed without touching `pending_`, so a key released before its text arrives is still held.
  // False below tells the caller that the event was not handled here.
  if (event.type == SDL_KEYUP || event.type == SDL_TEXTEDITING) return true;
  return false;
}

// Also drops a pending swallow, so text arriving afterwards is typed. A second call in a row adds
// nothing.
void KeyInput::flush(std::vector<KeyPress>& out) {
  if (pending_ == Pending::kFallback) out.push_back(fallback_);
  pending_ = Pending::kNone;
}

}  // namespace host::window
