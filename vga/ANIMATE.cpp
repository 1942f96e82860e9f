/*
 * Moves the visible page of the VGA by rewriting the CRT controller's start address, and copies
 * changed rectangles from an off-screen buffer to the screen. PageFlip wraps SetScreenStart in two
 * waits, so the address changes during active display and the call returns in retrace. CopyRects
 * is independent of both and uses a fixed 320-byte row.
 */
#include "vga/ANIMATE.h"

#include "vga/RETRACE.h"
#include "vga/VGA.h"

namespace brelk {

static const char kAssertModule[] = "ANIMATE";

namespace {
constexpr int kStartAddressHigh = 0x0C;
constexpr int kStartAddressLow = 0x0D;
constexpr std::uint16_t kBufferStride = 320;
}  // namespace

void SetScreenStart(std::uint16_t Offset) {
  // No interrupt may change the CRT controller index between index and data.
  disable();
  // The address goes out in two halves: 0x3E80 is sent as 0x3E, then 0x80.
  outp(kCrtcIndex, kStartAddressHigh);
  outp(kCrtcData, Offset >> 8);
  outp(kCrtcIndex, kStartAddressLow);
  outp(kCrtcData, Offset & 0xFF);
  enable();
}

void PageFlip(std::uint16_t Offset) {
  WaitDisplayMode();
  SetScreenStart(Offset);
  WaitRetraceMode();
}

void CopyRects(RECT* RectArray, std::int16_t NumRects, unsigned char* VirtualBase) {
  unsigned char* Screen = MK_FP(kVideoSegment, 0);
  for (int i = 0; i < NumRects; ++i) {
    const RECT* Rect = &RectArray[i];
    const int Top = Rect->Top;
    const int Bottom = Rect->Bottom;
    const int Left = Rect->Left;
    const int Right = Rect->Right;
    DOS_ASSERT(Top <= Bottom);
    DOS_ASSERT(Left <= Right);

    // One offset serves both buffers. With Top 2, Left 10 and Right 14 it starts at 650, and after
    // 4 pixels RowSkip 316 leads to 970, which is row 3, column 10. Right and Bottom are
    // exclusive, so an empty rectangle copies nothing.
    std::uint16_t Offset = static_cast<std::uint16_t>(Top * kBufferStride + Left);
    const int Width = Right - Left;
    const std::uint16_t RowSkip = static_cast<std::uint16_t>(kBufferStride - Width);
    for (int Row = Top; Row < Bottom; ++Row) {
      for (int Column = 0; Column < Width; ++Column) {
        Screen[Offset] = VirtualBase[Offset];
        ++Offset;
      }
      Offset = static_cast<std::uint16_t>(Offset + RowSkip);
    }
  }
}

}  // namespace brelk
