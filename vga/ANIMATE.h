// Module ANIMATE: the display start address and the page flip, and a copy
// of rectangles from an off-screen buffer to the mode 13h screen.
#pragma once

#include <cstdint>

#include "vga/BITBLT.h"
#include "vga/DOSAPI.h"

namespace brelk {

// CRT controller start address (0Ch high byte, 0Dh low byte), written with
// interrupts disabled; interrupts are enabled on return.
void SetScreenStart(std::uint16_t Offset);
// Waits for active display, sets the start address, then waits until the
// retrace that takes it has begun: the page shown before may then be drawn.
void PageFlip(std::uint16_t Offset);
// Copies each rectangle, in order, from the 320-byte-wide linear buffer at
// VirtualBase to the same place of the screen at A000h:0000h.
void CopyRects(RECT* RectArray, std::int16_t NumRects, unsigned char* VirtualBase);

}  // namespace brelk
