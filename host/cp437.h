// Code page 437, the PC's character set, as Unicode: the text screen's
// characters (box drawing, accented letters, symbols) printed on a UTF-8
// terminal look as they did on the PC's screen.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The Unicode code point of code page 437 character `c`. Character 00h (an
// empty cell of the text screen) is a space.
char32_t cp437_to_unicode(std::uint8_t c);

// Appends code point `cp` to `out` encoded as UTF-8.
void append_utf8(std::string& out, char32_t cp);

}  // namespace host
