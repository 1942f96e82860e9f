// The US 101-key layout as the PC BIOS keyboard handler translates it, and
// the BIOS type-ahead buffer.
//
// Each key has up to four keystrokes, chosen by the modifier state in the
// BIOS's order of precedence: Alt, then Ctrl, then Shift (Caps Lock inverts
// Shift for letters only; Num Lock inverts it for the keypad digits). The
// codes are those int 16h function 00h returns: keys that the enhanced
// keyboard added (the grey cursor block, keypad Enter and /) come back with
// the scan code of their old counterpart or with character 0, and the
// combinations that only the enhanced functions (10h, 11h) report, such as
// Alt+Backspace, Ctrl+Up or Alt+Enter, store nothing. F11 and F12 are the
// exception: they are kept with their codes 85h-8Ch, so that a program that
// looks for them sees them.
#include "pc/keyboard.h"

#include <array>
#include <cctype>

namespace pc {

namespace {

constexpr std::uint16_t kNone = 0xFFFF;

struct KeyCodes {
  PcKey key;
  std::uint16_t normal, shift, ctrl, alt;
};

// The main block, the function keys and the grey keys. Letters are made from
// their scan codes below.
constexpr KeyCodes kMainKeys[] = {
    {PcKey::kEsc, 0x011B, 0x011B, 0x011B, kNone},
    {PcKey::kBackquote, 0x2960, 0x297E, kNone, kNone},
    {PcKey::k1, 0x0231, 0x0221, kNone, 0x7800},
    {PcKey::k2, 0x0332, 0x0340, 0x0300, 0x7900},
    {PcKey::k3, 0x0433, 0x0423, kNone, 0x7A00},
    {PcKey::k4, 0x0534, 0x0524, kNone, 0x7B00},
    {PcKey::k5, 0x0635, 0x0625, kNone, 0x7C00},
    {PcKey::k6, 0x0736, 0x075E, 0x071E, 0x7D00},
    {PcKey::k7, 0x0837, 0x0826, kNone, 0x7E00},
    {PcKey::k8, 0x0938, 0x092A, kNone, 0x7F00},
    {PcKey::k9, 0x0A39, 0x0A28, kNone, 0x8000},
    {PcKey::k0, 0x0B30, 0x0B29, kNone, 0x8100},
    {PcKey::kMinus, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {PcKey::kEquals, 0x0D3D, 0x0D2B, kNone, 0x8300},
    {PcKey::kBackspace, 0x0E08, 0x0E08, 0x0E7F, kNone},
    {PcKey::kTab, 0x0F09, 0x0F00, kNone, kNone},
    {PcKey::kLeftBracket, 0x1A5B, 0x1A7B, 0x1A1B, kNone},
    {PcKey::kRightBracket, 0x1B5D, 0x1B7D, 0x1B1D, kNone},
    {PcKey::kBackslash, 0x2B5C, 0x2B7C, 0x2B1C, kNone},
    {PcKey::kEnter, 0x1C0D, 0x1C0D, 0x1C0A, kNone},
    {PcKey::kSemicolon, 0x273B, 0x273A, kNone, kNone},
    {PcKey::kQuote, 0x2827, 0x2822, kNone, kNone},
    {PcKey::kComma, 0x332C, 0x333C, kNone, kNone},
    {PcKey::kPeriod, 0x342E, 0x343E, kNone, kNone},
    {PcKey::kSlash, 0x352F, 0x353F, kNone, kNone},
    {PcKey::kSpace, 0x3920, 0x3920, 0x3920, 0x3920},
    {PcKey::kF1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {PcKey::kF2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {PcKey::kF3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {PcKey::kF4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {PcKey::kF5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {PcKey::kF6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {PcKey::kF7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {PcKey::kF8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {PcKey::kF9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {PcKey::kF10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {PcKey::kF11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {PcKey::kF12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {PcKey::kInsert, 0x5200, 0x5200, kNone, kNone},
    {PcKey::kDelete, 0x5300, 0x5300, kNone, kNone},
    {PcKey::kHome, 0x4700, 0x4700, 0x7700, kNone},
    {PcKey::kEnd, 0x4F00, 0x4F00, 0x7500, kNone},
    {PcKey::kPageUp, 0x4900, 0x4900, 0x8400, kNone},
    {PcKey::kPageDown, 0x5100, 0x5100, 0x7600, kNone},
    {PcKey::kUp, 0x4800, 0x4800, kNone, kNone},
    {PcKey::kDown, 0x5000, 0x5000, kNone, kNone},
    {PcKey::kLeft, 0x4B00, 0x4B00, 0x7300, kNone},
    {PcKey::kRight, 0x4D00, 0x4D00, 0x7400, kNone},
    {PcKey::kPrintScreen, kNone, kNone, 0x7200, kNone},  // without Ctrl it prints the screen (int 05h)
    // The keypad's operator keys and Enter do not depend on Num Lock.
    {PcKey::kPadDivide, 0x352F, 0x352F, kNone, kNone},
    {PcKey::kPadMultiply, 0x372A, 0x372A, kNone, kNone},
    {PcKey::kPadMinus, 0x4A2D, 0x4A2D, kNone, kNone},
    {PcKey::kPadPlus, 0x4E2B, 0x4E2B, kNone, kNone},
    {PcKey::kPadEnter, 0x1C0D, 0x1C0D, 0x1C0A, kNone},
};

// The keypad's digit keys: the cursor code, the digit (Num Lock XOR Shift)
// and the Ctrl code. Alt+keypad digits compose a character code on the
// real BIOS when Alt is released; a single press stores nothing.
struct PadCodes {
  PcKey key;
  std::uint16_t cursor, digit, ctrl;
};
constexpr PadCodes kPadKeys[] = {
    {PcKey::kPad7, 0x4700, 0x4737, 0x7700}, {PcKey::kPad8, 0x4800, 0x4838, kNone},
    {PcKey::kPad9, 0x4900, 0x4939, 0x8400}, {PcKey::kPad4, 0x4B00, 0x4B34, 0x7300},
    {PcKey::kPad5, kNone, 0x4C35, kNone},   {PcKey::kPad6, 0x4D00, 0x4D36, 0x7400},
    {PcKey::kPad1, 0x4F00, 0x4F31, 0x7500}, {PcKey::kPad2, 0x5000, 0x5032, kNone},
    {PcKey::kPad3, 0x5100, 0x5133, 0x7600}, {PcKey::kPad0, 0x5200, 0x5230, kNone},
    {PcKey::kPadPeriod, 0x5300, 0x532E, kNone},
};

// Letters and their scan codes, A to Z.
constexpr std::array<std::pair<PcKey, std::uint8_t>, 26> kLetters = {{
    {PcKey::kA, 0x1E}, {PcKey::kB, 0x30}, {PcKey::kC, 0x2E}, {PcKey::kD, 0x20}, {PcKey::kE, 0x12},
    {PcKey::kF, 0x21}, {PcKey::kG, 0x22}, {PcKey::kH, 0x23}, {PcKey::kI, 0x17}, {PcKey::kJ, 0x24},
    {PcKey::kK, 0x25}, {PcKey::kL, 0x26}, {PcKey::kM, 0x32}, {PcKey::kN, 0x31}, {PcKey::kO, 0x18},
    {PcKey::kP, 0x19}, {PcKey::kQ, 0x10}, {PcKey::kR, 0x13}, {PcKey::kS, 0x1F}, {PcKey::kT, 0x14},
    {PcKey::kU, 0x16}, {PcKey::kV, 0x2F}, {PcKey::kW, 0x11}, {PcKey::kX, 0x2D}, {PcKey::kY, 0x15},
    {PcKey::kZ, 0x2C},
}};

std::optional<KeyStroke> stroke(std::uint16_t code) {
  if (code == kNone) return std::nullopt;
  return KeyStroke{static_cast<std::uint8_t>(code >> 8), static_cast<std::uint8_t>(code & 0xFF)};
}

std::uint16_t pair(std::uint8_t scan, std::uint8_t ascii) { return static_cast<std::uint16_t>(scan << 8 | ascii); }

}  // namespace

std::optional<KeyStroke> translate_key(PcKey key, const Modifiers& mods) {
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    if (kLetters[i].first != key) continue;
    const std::uint8_t scan = kLetters[i].second;
    const auto lower = static_cast<std::uint8_t>('a' + i);
    if (mods.alt) return stroke(pair(scan, 0));
    if (mods.ctrl) return stroke(pair(scan, static_cast<std::uint8_t>(i + 1)));
    const bool upper = mods.shift != mods.caps_lock;
    return stroke(pair(scan, upper ? static_cast<std::uint8_t>(lower - 0x20) : lower));
  }
  for (const KeyCodes& k : kMainKeys) {
    if (k.key != key) continue;
    if (mods.alt) return stroke(k.alt);
    if (mods.ctrl) return stroke(k.ctrl);
    return stroke(mods.shift ? k.shift : k.normal);
  }
  for (const PadCodes& k : kPadKeys) {
    if (k.key != key) continue;
    if (mods.alt) return std::nullopt;
    if (mods.ctrl) return stroke(k.ctrl);
    return stroke(mods.shift != mods.num_lock ? k.digit : k.cursor);
  }
  // Caps Lock, Num Lock, Scroll Lock and Pause change state but store nothing.
  return std::nullopt;
}

bool is_control_break(PcKey key, const Modifiers& mods) {
  if (!mods.ctrl || mods.alt) return false;
  return key == PcKey::kC || key == PcKey::kPause;
}

bool ends_pause(PcKey key, const Modifiers& mods) {
  if (key == PcKey::kPause) return mods.ctrl;  // with Ctrl it is the Break key, with codes of its own
  return key != PcKey::kCapsLock && key != PcKey::kNumLock && key != PcKey::kScrollLock;
}

std::optional<TypedKey> key_for_char(char32_t c) {
  if (c < 0x20 || c > 0x7E) return std::nullopt;
  if (c >= 'a' && c <= 'z') return TypedKey{kLetters[c - 'a'].first, false};
  if (c >= 'A' && c <= 'Z') return TypedKey{kLetters[c - 'A'].first, true};
  for (const KeyCodes& k : kMainKeys) {
    if (k.key == PcKey::kPadDivide) break;  // the keypad duplicates keys of the main block
    if (k.normal != kNone && (k.normal & 0xFF) == c) return TypedKey{k.key, false};
    if (k.shift != kNone && (k.shift & 0xFF) == c) return TypedKey{k.key, true};
  }
  return std::nullopt;
}

bool Keyboard::push(KeyStroke stroke) {
  ++strokes_offered_;
  if (buffer_.size() >= kCapacity) return false;
  buffer_.push_back(stroke);
  return true;
}

std::optional<KeyStroke> Keyboard::peek() const {
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front();
}

std::optional<KeyStroke> Keyboard::pop() {
  if (buffer_.empty()) return std::nullopt;
  KeyStroke s = buffer_.front();
  buffer_.pop_front();
  return s;
}

}  // namespace pc
