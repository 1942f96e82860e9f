/*
 * Holds the steps a front end combines for a key press: decide whether the key types text, reduce
 * its text to one code point, and find the US key for it. A failure at the last two steps comes
 * back as nothing, which leaves the caller to use the key's position.
 */
#include "host/typed_key.h"

namespace host {

using pc::PcKey;

bool types_text(PcKey key, bool ctrl, bool alt) {
  if (ctrl || alt) return false;
  switch (key) {
    case PcKey::kBackquote: case PcKey::k1: case PcKey::k2: case PcKey::k3: case PcKey::k4:
    case PcKey::k5: case PcKey::k6: case PcKey::k7: case PcKey::k8: case PcKey::k9:
    case PcKey::k0: case PcKey::kMinus: case PcKey::kEquals:
    case PcKey::kQ: case PcKey::kW: case PcKey::kE: case PcKey::kR: case PcKey::kT:
    case PcKey::kY: case PcKey::kU: case PcKey::kI: case PcKey::kO: case PcKey::kP:
    case PcKey::kLeftBracket: case PcKey::kRightBracket: case PcKey::kBackslash:
    case PcKey::kA: case PcKey::kS: case PcKey::kD: case PcKey::kF: case PcKey::kG:
    case PcKey::kH: case PcKey::kJ: case PcKey::kK: case PcKey::kL:
    case PcKey::kSemicolon: case PcKey::kQuote:
    case PcKey::kZ: case PcKey::kX: case PcKey::kC: case PcKey::kV: case PcKey::kB:
    case PcKey::kN: case PcKey::kM: case PcKey::kComma: case PcKey::kPeriod: case PcKey::kSlash:
    case PcKey::kSpace:
      return true;
    default:
      return false;
  }
}

std::optional<KeyPress> press_for_char(char32_t c) {
  const auto typed = pc::key_for_char(c);
  if (!typed) return std::nullopt;
  KeyPress press{typed->key, {}};
  press.mods.shift = typed->shift;
  return press;
}

char32_t next_code_point(std::string_view text, std::size_t& i) {
  // `i` must be inside `text`; it moves on before any check, so even a malformed byte makes
  // progress.
  const auto b0 = static_cast<unsigned char>(text[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  // Keeps the lead byte's payload bits: for 0xC3 0xA9, `extra` is 1 and the mask 0x1F, so 3 << 6 |
  // 0x29 gives U+00E9.
  char32_t c = b0 & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= text.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(text[i]);
    // The byte that breaks the sequence is not consumed; the next call starts with it.
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (b & 0x3F);
    ++i;
  }
  return c;
}

std::optional<char32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  const char32_t c = next_code_point(text, i);
  // For "Dead" `i` stops at 1 of 4, so the name is not taken for the letter D.
  if (i != text.size()) return std::nullopt;
  return c;
}

}  // namespace host
