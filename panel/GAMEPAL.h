// The game palette module: the menu screens' fade pair and the two
// whole-screen fades of the 320x200 screens.
#pragma once

namespace brelk {

// The palette the current menu screen is shown in (each screen copies the
// DAC here before blacking it out), and an all-black palette. Both are zero
// at program start.
extern unsigned char GamePalette[256][3];
extern unsigned char BlackPalette[256][3];

// Fades all 256 DAC entries from BlackPalette to GamePalette over about
// MilliSec milliseconds, returning when done.
void FadeIn(int MilliSec);
// Fades all 256 DAC entries from GamePalette to BlackPalette.
void FadeOut(int MilliSec);

}  // namespace brelk
