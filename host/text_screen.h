// The text screen the program leaves behind, as text for a terminal: the
// rows up to the last one with anything on it, each without its trailing
// blanks, code page 437 converted to UTF-8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace pc {
class Bios;
}

namespace host {

inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;

// `char_at(row, column)` gives the code page 437 character of a cell.
std::string text_screen_utf8(const std::function<std::uint8_t(int row, int column)>& char_at);
// The 80x25 text screen of mode 3 as the BIOS keeps it.
std::string text_screen_utf8(const pc::Bios& bios);

}  // namespace host
