/*
 * Turns two embedded texts into 256-entry lookup tables, the font written in hexadecimal and the
 * palette in decimal, one entry per line. Each table is parsed on the first call of its accessor
 * and kept in a function-local static, so later calls return the same object. A malformed line
 * throws out of that call, and the next call then parses again.
 */
#include "pc/rom_data.h"

#include <sstream>
#include <stdexcept>
#include <string>

extern const char kFont8x8Cp437Text[];
extern const char kVgaDefaultPaletteText[];

namespace pc {

namespace {

// Lines of a data file with comments ('#' to the end of the line) and blank lines removed.
template <typename Fn>
void for_each_data_line(const char* text, Fn&& fn) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    // Counting '\r' as blank lets text with CRLF line ends pass.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    fn(line);
  }
}

std::array<Glyph, 256> parse_font() {
  std::array<Glyph, 256> font{};
  for_each_data_line(kFont8x8Cp437Text, [&](const std::string& line) {
    std::istringstream fields(line);
    unsigned code = 0;
    // A code that is not hexadecimal leaves the stream failed, so the first row read below throws.
    fields >> std::hex >> code;
    Glyph glyph{};
    for (auto& row : glyph) {
      unsigned bits = 0;
      if (!(fields >> std::hex >> bits)) throw std::runtime_error("font8x8: short line: " + line);
      row = static_cast<std::uint8_t>(bits);
    }
    // Must come before the indexing; a repeated code overwrites the earlier glyph.
    if (code > 255) throw std::runtime_error("font8x8: bad code: " + line);
    font[code] = glyph;
  });
  return font;
}

std::array<std::array<std::uint8_t, 3>, 256> parse_palette() {
  std::array<std::array<std::uint8_t, 3>, 256> palette{};
  for_each_data_line(kVgaDefaultPaletteText, [&](const std::string& line) {
    std::istringstream fields(line);
    unsigned index = 0, r = 0, g = 0, b = 0;
    // Components stop at 63 because a DAC entry holds 6 bits per colour.
    if (!(fields >> index >> r >> g >> b) || index > 255 || r > 63 || g > 63 || b > 63) {
      throw std::runtime_error("vga palette: bad line: " + line);
    }
    palette[index] = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
  });
  return palette;
}

}  // namespace

const std::array<Glyph, 256>& font8x8() {
  static const std::array<Glyph, 256> font = parse_font();
  return font;
}

const std::array<std::array<std::uint8_t, 3>, 256>& default_palette() {
  static const std::array<std::array<std::uint8_t, 3>, 256> palette = parse_palette();
  return palette;
}

}  // namespace pc
