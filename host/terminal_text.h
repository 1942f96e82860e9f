// Text from outside the program (a key script's words, file names, command
// line arguments) made safe to show in a message on a terminal. A terminal
// takes control characters and escape sequences in what it prints as
// commands: in a message they could move the cursor, rewrite the line or
// change the terminal's settings. So every byte that is not printable text
// is shown as a C-style escape, `\xNN` with two lowercase hex digits:
//
//   - the ASCII control characters (0x00..0x1F, ESC among them) and DEL;
//   - the C1 control characters (U+0080..U+009F, in UTF-8 0xC2 0x80..0x9F);
//   - the characters that reorder the text around them (U+061C, U+200E,
//     U+200F, U+202A..U+202E, U+2066..U+2069), which could make a message
//     read as something else;
//   - every byte that is not part of a well-formed UTF-8 character
//     (overlong forms, surrogates and values past U+10FFFF included).
//
// Printable ASCII and other well-formed UTF-8 characters stay as they are,
// so that `cannot type 'é'` reads as written. A backslash stays a backslash.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string printable(std::string_view bytes);

}  // namespace host
