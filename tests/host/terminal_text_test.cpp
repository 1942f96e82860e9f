// Text from outside the program shown in a message: nothing in it reaches
// the terminal as a control character or an escape sequence.
#include "host/terminal_text.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Printable, EscapesWhatCouldSteerATerminalAndKeepsText) {
  struct Case {
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"Shift+Tab #1 ~\\", "Shift+Tab #1 ~\\"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},  // é, €, an emoji
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\t\r\n\x7f", "\\x09\\x0d\\x0a\\x7f"},
      {"\xC2\x9B" "31m \xC2\x85 \xC2\x9F", "\\xc2\\x9b31m \\xc2\\x85 \\xc2\\x9f"},  // C1: CSI, NEL, APC
      {"\xC2\xA0", "\xC2\xA0"},                                                      // U+00A0 is text
      {"\xE2\x80\xAE" "txt.exe", "\\xe2\\x80\\xaetxt.exe"},                         // right-to-left override
      {"\xE2\x81\xA6 \xE2\x80\x8F", "\\xe2\\x81\\xa6 \\xe2\\x80\\x8f"},             // an isolate, a mark
      {"\xFF\xFE", "\\xff\\xfe"},                                                    // not UTF-8
      {"\xC3", "\\xc3"},                                                             // cut short
      {"\xC3(", "\\xc3("},
      {"\xC0\x9B", "\\xc0\\x9b"},                          // an overlong ESC-like CSI
      {"\xE0\x80\x9B", "\\xe0\\x80\\x9b"},                 // overlong
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                 // a surrogate
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},        // past U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.bytes), c.shown);
  }
}

}  // namespace
}  // namespace host
