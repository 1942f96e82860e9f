/*
 * Walks the input from front to back and appends each piece to the output, either unchanged or as
 * hex escapes. ASCII is decided on the spot; a byte from 0x80 up goes to the decoder, whose length
 * and code point settle whether a whole character is copied or escaped.
 */
#include "host/terminal_text.h"

namespace host {

namespace {

// The length of the well-formed UTF-8 character at the start of `s` and its
// code point, or 0 if it does not start with one.
std::size_t utf8_character(std::string_view s, char32_t& cp) {
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  // Reads the first byte unchecked, so `s` must not be empty; the loop in printable sees to that.
  const unsigned char b0 = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  // The lead byte alone does not rule out overlong forms: 0xE0 0x80 0x80 decodes to 0, below the
  // 0x800 that three bytes must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool shown_as_is(char32_t cp) {
  if (cp >= 0x80 && cp <= 0x9F) return false;                                  // C1 controls
  if (cp == 0x061C || cp == 0x200E || cp == 0x200F) return false;              // direction marks
  if ((cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) return false;  // embeddings, isolates
  return true;
}

void append_escaped(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

}  // namespace

std::string printable(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto b0 = static_cast<unsigned char>(bytes.front());
    if (b0 < 0x80) {
      if (b0 < 0x20 || b0 == 0x7F) {
        append_escaped(out, b0);
      } else {
        out += static_cast<char>(b0);
      }
      bytes.remove_prefix(1);
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = utf8_character(bytes, cp);
    // Drops one byte only, so that a good character after a broken one survives: 0xC3 0x41 gives
    // `\xc3`, then A.
    if (length == 0) {
      append_escaped(out, b0);
      bytes.remove_prefix(1);
      continue;
    }
    if (shown_as_is(cp)) {
      out.append(bytes.substr(0, length));
    } else {
      for (std::size_t i = 0; i < length; ++i) append_escaped(out, static_cast<unsigned char>(bytes[i]));
    }
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace host
