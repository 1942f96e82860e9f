/*
 * Builds the panel's colours in memory tables and loads them into the VGA palette. SetPalettes
 * only fills the table it is given, which shows once a block of it is loaded, while the
 * single-entry setters write straight to the hardware and leave the tables as they were.
 * SetUpGamePalette does both, working in p rather than GamePalette, which the fades use.
 */
#include "panel/GAMEPAL.h"

#include <cstdint>

#include "panel/KEYBOARD.h"
#include "panel/SHIELDS.h"
#include "vga/RETRACE.h"

namespace brelk {

unsigned char GamePalette[256][3];
unsigned char BlackPalette[256][3];
unsigned char p[256][3];

namespace {

void SetDacEntry(int index, unsigned char r, unsigned char g, unsigned char b) {
  RGB_TUPLE Rgb = {r, g, b};
  SetVGAPaletteEntry(static_cast<std::int16_t>(index), &Rgb);
}

void SetEntry(PALETTE_PTR Palette, int index, const unsigned char (&Rgb)[3]) {
  Palette[index][0] = Rgb[0];
  Palette[index][1] = Rgb[1];
  Palette[index][2] = Rgb[2];
}

}  // namespace

// The duration is narrowed to 16 bits, so it must not exceed 32767.
void FadeIn(int MilliSec) { FadePaletteBlock(BlackPalette, GamePalette, 0, 256, static_cast<std::int16_t>(MilliSec)); }

void FadeOut(int MilliSec) { FadePaletteBlock(GamePalette, BlackPalette, 0, 256, static_cast<std::int16_t>(MilliSec)); }

void SetPalettes(PALETTE_PTR Palette) {
  for (int i = 31; i <= 96; ++i) SetEntry(Palette, i, kUnlitKey);
  for (int i = 123; i <= 126; ++i) SetEntry(Palette, i, kUnlitKey);
  SetShieldPalettes(Palette);
  SetEntry(Palette, 250, {42, 21, 0});
  SetEntry(Palette, 251, {42, 0, 0});
}

// The palette argument is ignored, here and in the setters below.
void set16black(PALETTE_PTR) { SetDacEntry(16, 0, 0, 0); }

void set6white(PALETTE_PTR) { SetDacEntry(6, 50, 50, 50); }

void BlackEntry(PALETTE_PTR, int index) { SetDacEntry(index, 0, 0, 0); }

void GreyEntry(PALETTE_PTR, int index) { SetDacEntry(index, 21, 21, 21); }

void RedEntry(PALETTE_PTR, int index) { SetDacEntry(index, 42, 0, 0); }

void GoldEntry(PALETTE_PTR, int index) { SetDacEntry(index, 60, 60, 15); }

void BrightRedEntry(PALETTE_PTR, int index) { SetDacEntry(index, 62, 5, 15); }

void Grey9_11() {
  for (int i = 0; i < 3; ++i) {
    // Gives 24, 27 and 30 for entries 9, 10 and 11.
    const auto Level = static_cast<unsigned char>(24 + 3 * i);
    SetDacEntry(9 + i, Level, Level, Level);
  }
}

void SetUpGamePalette() {
  SetPalettes(p);
  set16black(p);
  set6white(p);
  WaitVerticalRetraceStart();
  SetVGAPaletteBlock(p, 28, 96);
  WaitVerticalRetraceStart();
  // Covers 123 to 126, the second unlit range SetPalettes filled.
  SetVGAPaletteBlock(p, 123, 4);
  SetVGAPaletteBlock(p, 250, 2);
  Grey9_11();
}

}  // namespace brelk
