// The keyboard as a DOS program sees it: the BIOS type-ahead buffer of 15
// keystrokes (scan code, character code) filled by the keyboard interrupt,
// the BIOS's pause state, and the US 101-key layout's translation from keys
// and modifier state to those pairs. Front ends press keys; the BIOS and DOS
// take keystrokes.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace pc {

// The keys of the US 101-key keyboard, by what is printed on them.
enum class PcKey : std::uint8_t {
  kEsc, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kBackquote, k1, k2, k3, k4, k5, k6, k7, k8, k9, k0, kMinus, kEquals, kBackspace,
  kTab, kQ, kW, kE, kR, kT, kY, kU, kI, kO, kP, kLeftBracket, kRightBracket, kBackslash,
  kCapsLock, kA, kS, kD, kF, kG, kH, kJ, kK, kL, kSemicolon, kQuote, kEnter,
  kZ, kX, kC, kV, kB, kN, kM, kComma, kPeriod, kSlash,
  kSpace,
  // The grey keys between the main block and the keypad.
  kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown, kUp, kDown, kLeft, kRight,
  kPrintScreen, kScrollLock, kPause,
  // The numeric keypad (Num Lock off: the digits act as cursor keys).
  kNumLock, kPadDivide, kPadMultiply, kPadMinus, kPadPlus, kPadEnter, kPadPeriod,
  kPad0, kPad1, kPad2, kPad3, kPad4, kPad5, kPad6, kPad7, kPad8, kPad9,
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// What the BIOS stores for a key press: scan code in the high byte of the
// int 16h result, character code in the low byte.
struct KeyStroke {
  std::uint8_t scan = 0;
  std::uint8_t ascii = 0;
  bool operator==(const KeyStroke&) const = default;
};

// The pair the BIOS keyboard handler stores for `key` with `mods` (as int 16h
// function 00h returns it: grey keys give character 0), or nothing for keys
// that store no keystroke (Caps Lock, Num Lock, Scroll Lock, Pause, and
// combinations the BIOS ignores).
std::optional<KeyStroke> translate_key(PcKey key, const Modifiers& mods);

// Whether `key` with `mods` is a control break (Ctrl+Break, i.e. Ctrl+Pause,
// or Ctrl+C), which DOS turns into a call of interrupt 23h.
bool is_control_break(PcKey key, const Modifiers& mods);

// Whether pressing `key` with `mods` ends the BIOS's pause: any character
// or function key does, with whatever modifiers, Break (Ctrl+Pause) too;
// the lock keys and Pause itself do not (the BIOS sees Pause's codes as Num
// Lock's, and Num Lock never ends a pause).
bool ends_pause(PcKey key, const Modifiers& mods);

// The US key, and whether Shift is needed, that types the printable ASCII
// character `c` (32..126), or nothing.
struct TypedKey {
  PcKey key;
  bool shift;
};
std::optional<TypedKey> key_for_char(char32_t c);


// The BIOS type-ahead buffer: 15 keystrokes; a key pressed while it is full
// is dropped (the BIOS beeps).
class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  bool push(KeyStroke stroke);  // false if the buffer was full
  // Keystrokes offered to the buffer so far, dropped ones included: each is
  // a keyboard interrupt, which wakes a halted processor.
  std::uint64_t strokes_offered() const { return strokes_offered_; }
  std::optional<KeyStroke> peek() const;
  std::optional<KeyStroke> pop();
  std::size_t size() const { return buffer_.size(); }
  void clear() { buffer_.clear(); }

  // Shift state kept by the BIOS (Caps Lock and Num Lock toggle).
  Modifiers& modifiers() { return modifiers_; }
  const Modifiers& modifiers() const { return modifiers_; }

  // The BIOS's pause flag (bit 3 of the keyboard flag byte at 0040:0018):
  // set by the Pause key, cleared by the key press that ends the pause. The
  // keyboard interrupt loops while it is set.
  bool paused() const { return paused_; }
  void set_paused(bool paused) { paused_ = paused; }

 private:
  std::deque<KeyStroke> buffer_;
  std::uint64_t strokes_offered_ = 0;
  Modifiers modifiers_{};
  bool paused_ = false;
};

}  // namespace pc
