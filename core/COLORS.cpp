/*
 * Turns bomb heights into key colours in two stages. changehighcharcolor rescans the slots for one
 * character, stores its colour class and flags it when the class has moved; changecolors later
 * writes the flagged entries to the DAC. Several changes to one character between two writes
 * therefore cost a single DAC write.
 */
#include "core/COLORS.h"

#include "core/BRELK.h"
#include "core/GAMEVARS.h"
#include "vga/PALETTE.h"

namespace brelk {

std::int16_t lettery[kColorChars];
std::int16_t charcolor[kColorChars];
BOOL changecolor[kColorChars];
std::int16_t colorflag = 0;
std::int16_t tempflag = 0;

namespace {
// Valid only once colorchar has accepted the code; anything outside 32..98 would index past the
// tables.
int ColorIndex(char ch) { return static_cast<unsigned char>(ch) - kFirstColorChar; }
}  // namespace

BOOL colorchar(char ch) {
  const int code = static_cast<unsigned char>(ch);
  return code >= kFirstColorChar && code <= kLastColorChar ? TRUE : FALSE;
}

void findhighesty(char ch) {
  if (!colorchar(ch)) return;
  std::int16_t& lowest = lettery[ColorIndex(ch)];
  lowest = kNoBombY;
  // The comparison is strict, so a bomb at y -15 or higher up still counts as no bomb.
  for (int i = 0; i < kSlots; ++i)
    if (letters[i].ch == ch && erasebomb[i] == 0 && letters[i].active == 5 && y[i] > lowest) lowest = y[i];
}

std::int16_t changehighcharcolor(char ch) {
  if (!colorchar(ch)) return 0;
  const int index = ColorIndex(ch);
  const std::int16_t old = charcolor[index];
  findhighesty(ch);
  const std::int16_t lowest = lettery[index];
  std::int16_t colour;
  // y grows downwards: 59 is still green, 60 is yellow and 120 is red.
  if (lowest == kNoBombY) colour = kNoBomb;
  else if (lowest < 60) colour = kGreenBand;
  else if (lowest < 120) colour = kYellowBand;
  else colour = kRedBand;
  charcolor[index] = colour;
  if (colour == old) return 0;
  changecolor[index] = TRUE;
  return 1;
}

void changecolors() {
  for (int index = 0; index < kColorChars; ++index) {
    if (!changecolor[index]) continue;
    RGB_TUPLE* colour = &White;
    switch (charcolor[index]) {
      case kGreenBand: colour = &Green; break;
      case kYellowBand: colour = &Yellow; break;
      case kRedBand: colour = &Red; break;
      default: colour = &White; break;
    }
    SetVGAPaletteEntry(static_cast<std::int16_t>(kFirstColorChar + index), colour);
    changecolor[index] = FALSE;
  }
}

}  // namespace brelk
