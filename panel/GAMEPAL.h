// The game palette module: which DAC entry means what during play, the
// working palette p through which the animated entries reach the DAC, the
// single-entry colour setters, the palette set-up of a game, and the menu
// screens' fade pair with the two whole-screen fades of the 320x200 screens.
//
// Playfield entries (all others keep the VGA default the mode set loads):
//   0 transparent; 1 readout digits; 2 green plates; 4 red plates and
//   explosions (default red, bright red from the first prompt answer on);
//   6 panel background (50, 50, 50); 7, 15 tile specks; 8 bomb body;
//   9-11 bomb shading (24, 27, 30 grey); 14 yellow plates and prompts;
//   16 playfield background (black); 17 gold headings;
//   31-96 and 123-126 key legends (each legend in the entry of its
//   character's code), unlit (21, 21, 63);
//   238-249 shield greys (240-249 the shield band, 239 a twinkling tile
//   pixel); 250, 251 flame colours, swapped every 30 retraces.
#pragma once

#include "vga/PALETTE.h"

namespace brelk {

// The palette the current menu screen is shown in (each screen copies the
// DAC here before blacking it out), and an all-black palette. Both are zero
// at program start.
extern unsigned char GamePalette[256][3];
extern unsigned char BlackPalette[256][3];

// The playfield's working palette: the image of the DAC for the entries the
// game animates (the keys, 238-251). Zero at program start and kept for the
// whole run. The retrace interrupt cycles entries 238-251.
extern unsigned char p[256][3];

// Fades all 256 DAC entries from BlackPalette to GamePalette over about
// MilliSec milliseconds, returning when done.
void FadeIn(int MilliSec);
// Fades all 256 DAC entries from GamePalette to BlackPalette.
void FadeOut(int MilliSec);

// Into Palette only (no upload): the key entries 31-96 and 123-126 unlit,
// the shield greys 238-249, the flame colours 250 (42, 21, 0), 251 (42, 0, 0).
void SetPalettes(PALETTE_PTR Palette);
// The single-entry setters write the DAC directly; Palette is not touched.
void set16black(PALETTE_PTR Palette);                 // entry 16 <- (0, 0, 0)
void set6white(PALETTE_PTR Palette);                  // entry 6 <- (50, 50, 50)
void BlackEntry(PALETTE_PTR Palette, int index);      // (0, 0, 0)
void GreyEntry(PALETTE_PTR Palette, int index);       // (21, 21, 21)
void RedEntry(PALETTE_PTR Palette, int index);        // (42, 0, 0)
void GoldEntry(PALETTE_PTR Palette, int index);       // (60, 60, 15)
void BrightRedEntry(PALETTE_PTR Palette, int index);  // (62, 5, 15)
// DAC entries 9, 10, 11 <- greys 24, 27, 30.
void Grey9_11();

// The palette set-up of a game, after the playfield mode is set and the
// status tiles are drawn: SetPalettes(p), set16black, set6white; at the
// start of a retrace entries 28..123 of p to the DAC; at the start of the
// next one entries 123..126 and 250..251; then Grey9_11. Entries 238-251
// reach the DAC through the retrace interrupt's shield animation.
void SetUpGamePalette();

}  // namespace brelk
