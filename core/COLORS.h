// The keyboard colours that follow the bombs: each key legend of the status
// panel is drawn in the DAC entry of its character code, and takes the colour
// of the height band of the lowest live bomb carrying that character (green,
// yellow, red), or the lit grey when none is falling.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// The tables cover character codes 32..98, indexed by code - 32; other codes
// take no part in the colouring.
inline constexpr int kFirstColorChar = 32;
inline constexpr int kLastColorChar = 98;
inline constexpr int kColorChars = kLastColorChar - kFirstColorChar + 1;

// Colour classes, as the 16-colour text palette numbers them.
inline constexpr std::int16_t kNoBomb = 7;
inline constexpr std::int16_t kGreenBand = 2;
inline constexpr std::int16_t kYellowBand = 14;
inline constexpr std::int16_t kRedBand = 4;
inline constexpr std::int16_t kNoBombY = -15;  // lettery of a character with no live bomb

// Kept for the whole run, not reset between games.
extern std::int16_t lettery[kColorChars];     // y of the lowest live bomb, or -15
extern std::int16_t charcolor[kColorChars];   // last colour class, 0 before the first
extern BOOL changecolor[kColorChars];         // class changed, DAC not yet written
extern std::int16_t colorflag;                // changes reported since the last DAC update
extern std::int16_t tempflag;                 // the latest single report

// TRUE for a character code that has table entries.
BOOL colorchar(char ch);
// Recomputes lettery for `ch`.
void findhighesty(char ch);
// Recomputes the colour class of `ch`; 1 (and the entry flagged) if it
// changed, else 0. Characters outside 32..98 give 0.
std::int16_t changehighcharcolor(char ch);
// Writes every flagged character's colour to the DAC and clears the flags.
void changecolors();

}  // namespace brelk
