/*
 * Trims and converts the screen through a callback for its cells, so that the BIOS overload needs
 * only to pass its own reader.
 */
#include "host/text_screen.h"

#include <vector>

#include "host/cp437.h"
#include "pc/bios.h"

namespace host {

namespace {
bool blank(std::uint8_t c) { return c == 0x00 || c == ' '; }
}  // namespace

std::string text_screen_utf8(const std::function<std::uint8_t(int row, int column)>& char_at) {
  std::vector<std::string> rows;
  // Blank rows are stored as well, so those between used rows stay as empty lines; a wholly blank
  // screen leaves this 0 and gives an empty string.
  std::size_t last_used = 0;  // number of rows up to the last non-blank one
  for (int row = 0; row < kTextRows; ++row) {
    int end = kTextColumns;
    while (end > 0 && blank(char_at(row, end - 1))) --end;
    std::string line;
    for (int column = 0; column < end; ++column) append_utf8(line, cp437_to_unicode(char_at(row, column)));
    rows.push_back(std::move(line));
    if (end > 0) last_used = rows.size();
  }
  std::string text;
  for (std::size_t i = 0; i < last_used; ++i) {
    text += rows[i];
    text += '\n';
  }
  return text;
}

std::string text_screen_utf8(const pc::Bios& bios) {
  return text_screen_utf8([&bios](int row, int column) { return bios.text_char(row, column); });
}

}  // namespace host
