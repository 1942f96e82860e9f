/*
 * Checks the CP437 to Unicode table by samples and for duplicates, then the conversion of a whole
 * text screen to UTF-8 through a callback that supplies the character at each row and column.
 */
#include "host/text_screen.h"

#include <gtest/gtest.h>

#include <array>

#include "host/cp437.h"

namespace host {
namespace {

TEST(Cp437, TableSamples) {
  struct Case {
    std::uint8_t c;
    char32_t u;
  };
  const Case cases[] = {
      {0x00, U' '},     {0x01, 0x263A}, {0x0F, 0x263C}, {0x1F, 0x25BC}, {'A', U'A'},   {0x7F, 0x2302},
      {0x80, 0x00C7},   {0x82, 0x00E9}, {0x9E, 0x20A7}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xBA, 0x2551},
      {0xC4, 0x2500},   {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xE6, 0x00B5},
      {0xF9, 0x2219},   {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437_to_unicode(c.c), c.u) << int(c.c);
  // Every character maps to a distinct code point (00h and 20h are both a space).
  std::array<char32_t, 256> seen{};
  for (int c = 0; c < 256; ++c) seen[static_cast<std::size_t>(c)] = cp437_to_unicode(static_cast<std::uint8_t>(c));
  // Sorting puts the two spaces (20h) first, so starting one element in skips that permitted pair;
  // a third space or another repeat would still be found.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin() + 1, seen.end()), seen.end());
}

TEST(TextScreen, RowsUpToTheLastUsedWithoutTrailingBlanks) {
  std::array<std::array<std::uint8_t, kTextColumns>, kTextRows> screen{};  // all 00h
  auto put = [&screen](int row, int column, const char* text) {
    // Copying stops at the first NUL, so the 00h ending the "caf" text is never written; that cell
    // is already zero.
    for (int i = 0; text[i]; ++i) screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column + i)] =
        static_cast<std::uint8_t>(text[i]);
  };
  put(0, 0, "\xC9\xCD\xBB   ");
  put(1, 2, "caf\x82 \x00");
  // Column 79 is the last one, so its 79 leading blanks must survive, while untouched row 2 still
  // yields an empty line.
  put(3, 79, "\xDB");
  put(4, 0, "      ");  // blanks only: not printed
  const std::string text =
      text_screen_utf8([&screen](int row, int column) { return screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]; });
  EXPECT_EQ(text, "\u2554\u2550\u2557\n  caf\u00E9\n\n" + std::string(79, ' ') + "\u2588\n");
}

TEST(TextScreen, BlankScreenPrintsNothing) {
  EXPECT_EQ(text_screen_utf8([](int, int) -> std::uint8_t { return ' '; }), "");
}

}  // namespace
}  // namespace host
