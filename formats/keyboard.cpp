// The keyboard table's checks, made once when the library is compiled.
#include "formats/keyboard.h"

namespace formats {
namespace {

constexpr std::size_t legend_count() {
  std::size_t n = 0;
  for (std::string_view row : kKeyboardRows) n += row.size();
  return n;
}

// Every printable character but the blank at most once, and no small letter.
constexpr bool legends_unique() {
  bool seen[128] = {};
  for (std::string_view row : kKeyboardRows)
    for (char c : row) {
      if (c <= ' ' || c > '~' || (c >= 'a' && c <= 'z') || seen[static_cast<unsigned char>(c)]) return false;
      seen[static_cast<unsigned char>(c)] = true;
    }
  return true;
}

// A key that is not a letter has both legends: a row never ends half a key.
constexpr bool keys_whole() {
  for (std::string_view row : kKeyboardRows) {
    std::size_t i = 0;
    while (i < row.size()) i += is_letter(row[i]) ? 1 : 2;
    if (i != row.size()) return false;
  }
  std::size_t letters = 0;
  for (std::string_view row : kKeyboardRows)
    for (char c : row) letters += is_letter(c);
  return letters == 26 && letters + (legend_count() - letters) / 2 == kKeyboardKeys;
}

static_assert(legend_count() == kKeyboardLegends);
static_assert(legends_unique());
static_assert(keys_whole());
static_assert(keys_in_row(0) == 13 && keys_in_row(1) == 13 && keys_in_row(2) == 11 && keys_in_row(3) == 10);

}  // namespace
}  // namespace formats
