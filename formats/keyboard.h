// The keyboard of the game's pictures, row by row: the one table of its keys
// that the counting, the history's line, the results screen's key map and
// the --stats report all draw from. A letter key shows its capital (its
// small letter counts under it); every other key shows its lower legend and
// the shifted one over it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace formats {

// The legends of each row, left to right, a key's lower legend before its
// upper one; a letter stands alone.
inline constexpr std::array<std::string_view, 4> kKeyboardRows = {
    "`~1!2@3#4$5%6^7&8*9(0)-_=+",
    "QWERTYUIOP[{]}\\|",
    "ASDFGHJKL;:'\"",
    "ZXCVBNM,<.>/?",
};

inline constexpr std::size_t kKeyboardLegends = 68;  // the legends of all rows
inline constexpr std::size_t kKeyboardKeys = 47;     // the keys they stand on

// One key of the keyboard.
struct KeyboardKey {
  char legend;   // a letter's capital, or the lower legend
  char shifted;  // the upper legend; 0 on a letter key
  int row;       // 0..3, from the top
  int column;    // from the left of its row
};

constexpr bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }

// The keys in keyboard order, row by row.
constexpr std::array<KeyboardKey, kKeyboardKeys> keyboard_keys() {
  std::array<KeyboardKey, kKeyboardKeys> keys{};
  std::size_t n = 0;
  for (int row = 0; row < static_cast<int>(kKeyboardRows.size()); ++row) {
    const std::string_view legends = kKeyboardRows[static_cast<std::size_t>(row)];
    int column = 0;
    for (std::size_t i = 0; i < legends.size(); ++column) {
      const char legend = legends[i++];
      const char shifted = is_letter(legend) ? '\0' : legends[i++];
      keys[n++] = {legend, shifted, row, column};
    }
  }
  return keys;
}
inline constexpr std::array<KeyboardKey, kKeyboardKeys> kKeyboardKeyTable = keyboard_keys();

// The number of keys on row `row`.
constexpr int keys_in_row(int row) {
  int count = 0;
  for (const KeyboardKey& key : kKeyboardKeyTable) count += key.row == row;
  return count;
}

// All 68 legends in keyboard order, as one string.
constexpr std::array<char, kKeyboardLegends + 1> keyboard_legends() {
  std::array<char, kKeyboardLegends + 1> all{};
  std::size_t n = 0;
  for (std::string_view row : kKeyboardRows)
    for (char c : row) all[n++] = c;
  return all;
}
inline constexpr std::array<char, kKeyboardLegends + 1> kKeyboardOrder = keyboard_legends();

}  // namespace formats
