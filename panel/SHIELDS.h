// The shields display: a band of diagonal grey stripes along the top of the
// status panel (rows 0..8), pixel (x, y) in entry 240 + (x + y) mod 10, entry
// 240 + k standing for shield k + 1. The band is drawn once; the retrace
// interrupt cycles the greys of the remaining shields every frame, a lost
// shield's entry is blacked, a regained one climbs back in. The same step
// swaps the two flame colours (250, 251) every 30 interrupts and uploads
// entries 238..251.
#pragma once

#include "vga/BITBLT.h"
#include "vga/PALETTE.h"

namespace brelk {

// Draws the band: DrawLines(line, line) for line = 0..8.
void DrawLineShields();
// Draws band row bitmap `line` 32 times across the panel at y = row.
void DrawLines(int line, int row);
// A newly allocated planar copy of band row bitmap i (LINE_0 .. LINE_9).
PLANAR_BITMAP* AssignLines(int i);
// Entries 238..249 of Palette <- the starting shield greys; no upload.
void SetShieldPalettes(PALETTE_PTR Palette);
// Blacks the stripe colour of the shield just lost, in p: entry 240 +
// shields if shields < 10, else entry 240. No upload.
void deleteshield(int shields);
// One animation step of entries 238..251 of p and their upload; called by
// the retrace interrupt once per retrace.
void ChangeShields();

}  // namespace brelk
