/*
 * Converts linear bitmaps, one byte per pixel in row order, into two VGA layouts and draws all
 * three forms. The planar form keeps four quarter-width planes one after another; the video memory
 * form keeps its pixels on the card and one mask byte per group of four pixels in ordinary memory.
 * Planar blitters make one pass per plane, while video memory blitters move four pixels at once
 * through the latches. Pixel value 0 is transparent except in the NoTransparent variants. Each
 * blitter subtracts the bitmap's origin from x and y first, and only the ClipRect variants clip.
 */
#include "vga/BITBLT.h"

#include "vga/VGA.h"

namespace brelk {

static const char kAssertModule[] = "BITBLT";

namespace {

constexpr std::uint16_t kMapMaskIndex = 0x02;
constexpr int kGraphicsModeIndex = 0x05;

// The linear width rounded up to a multiple of 4.
unsigned long PaddedWidthOf(const LINEAR_BITMAP* LinearBM) {
  // A width of 10 leaves remainder 2, so 2 is added to give 12; a width of 12 stays as it is.
  const unsigned long Width = LinearBM->Width;
  return Width % 4 == 0 ? Width : Width + (4 - Width % 4);
}

// One word write sets index and data together: the low byte selects the register and the high byte
// is its value, so Mask 4 is sent as 0x0402.
void SetMapMask(unsigned Mask) { outpw(kSequencerIndex, static_cast<unsigned>(Mask << 8 | kMapMaskIndex)); }

// Floor division and remainder by 4, for positions left of x = 0 too.
int FloorDiv4(int Value) { return Value >= 0 ? Value / 4 : -((-Value + 3) / 4); }
// The mask keeps the result in 0 to 3 for negative values too: -5 gives 3 and FloorDiv4(-5) gives
// -2, and 4 * -2 + 3 is -5 again.
int FloorMod4(int Value) { return Value & 3; }

// The four passes of the unclipped planar blitters.
template <bool kTransparent>
void BltPlanarPasses(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset) {
  const int Left = x - PlanarBM->OriginX;
  const int Top = y - PlanarBM->OriginY;
  const std::uint16_t LineWidth = static_cast<std::uint16_t>(GScreenVirtualWidth / 4);
  // The first bitmap plane goes to the screen plane of its leftmost pixel. With Left 6 that is
  // mask 4 at byte 1 of the row; the passes then use masks 8, 1 and 2, the last two at byte 2.
  unsigned Mask = 1u << FloorMod4(Left);
  std::uint16_t Start = static_cast<std::uint16_t>(PageOffset + Top * LineWidth + FloorDiv4(Left));
  // Width counts bytes per row in one plane, a quarter of the pixel width, so it can be subtracted
  // from LineWidth directly.
  const std::uint16_t RowSkip = static_cast<std::uint16_t>(LineWidth - PlanarBM->Width);
  const unsigned Width = PlanarBM->Width;
  const unsigned Height = PlanarBM->Height;
  // Source is never rewound: the planes follow each other in memory in the order in which the
  // passes draw them.
  const unsigned char* Source = PlanarBM->Data();

  for (int Plane = 0; Plane < 4; ++Plane) {
    SetMapMask(Mask);
    std::uint16_t Address = Start;
    for (unsigned Row = 0; Row < Height; ++Row) {
      for (unsigned Column = 0; Column < Width; ++Column) {
        const unsigned char Pixel = *Source++;
        if (!kTransparent || Pixel != 0) pokeb(kVideoSegment, Address, Pixel);
        ++Address;
      }
      Address = static_cast<std::uint16_t>(Address + RowSkip);
    }
    // The next bitmap plane lies one screen plane to the right; after plane 3
    // comes plane 0 of the next address.
    Mask = (Mask << 1) & 0x0F;
    if (Mask == 0) {
      Mask = 1;
      ++Start;
    }
  }
}

template <bool kTransparent>
void BltLinearRows(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase) {
  const int Left = x - LinearBM->OriginX;
  const int Top = y - LinearBM->OriginY;
  // The offset runs on linearly, so a bitmap that crosses the right edge continues at the start of
  // the next row. Callers that need it cut off use BltLinearClipRect.
  std::uint16_t Offset = static_cast<std::uint16_t>(Top * GScreenVirtualWidth + Left);
  const std::uint16_t RowSkip = static_cast<std::uint16_t>(GScreenVirtualWidth - LinearBM->Width);
  const unsigned char* Source = LinearBM->Data();
  for (unsigned Row = 0; Row < LinearBM->Height; ++Row) {
    for (unsigned Column = 0; Column < LinearBM->Width; ++Column) {
      const unsigned char Pixel = *Source++;
      if (!kTransparent || Pixel != 0) ScreenBase[Offset] = Pixel;
      ++Offset;
    }
    Offset = static_cast<std::uint16_t>(Offset + RowSkip);
  }
}

// Selects write mode 1 (latch copy) and returns the mode register as read.
int EnterLatchCopyMode() {
  // The index chosen here must stay selected until LeaveLatchCopyMode, which writes the data port
  // alone. SetMapMask may be called in between because it uses the sequencer's ports.
  outp(kGraphicsIndex, kGraphicsModeIndex);
  const int Mode = inp(kGraphicsData);
  // The low two bits hold the write mode; the rest of the register is preserved.
  outp(kGraphicsData, (Mode & 0xFC) | 0x01);
  return Mode;
}

// Write mode 0, the other bits of the mode register as they were.
void LeaveLatchCopyMode(int Mode) { outp(kGraphicsData, Mode & 0xFC); }

}  // namespace

// ---- Conversion ----

PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* LinearBM) {
  DOS_ASSERT(LinearBM != NULL);

  const unsigned long PaddedWidth = PaddedWidthOf(LinearBM);
  const unsigned long Height = LinearBM->Height;
  // The size is computed in full (a 16-bit product could wrap and leave the
  // block too small for the pixels written below).
  auto* PlanarBM = static_cast<PLANAR_BITMAP*>(farmalloc(PaddedWidth * Height + sizeof(PLANAR_BITMAP)));
  // A failed allocation is reported as NULL. Otherwise the block, header and pixels together, is
  // handed to the caller.
  if (PlanarBM == NULL) return NULL;

  // Width is stored in bytes per plane row: 10 pixels are padded to 12 and stored as 3.
  PlanarBM->Width = static_cast<std::uint16_t>(PaddedWidth / 4);
  PlanarBM->Height = LinearBM->Height;
  PlanarBM->OriginX = LinearBM->OriginX;
  PlanarBM->OriginY = LinearBM->OriginY;

  const unsigned char* Pixels = LinearBM->Data();
  const unsigned long Width = LinearBM->Width;
  unsigned char* Dest = PlanarBM->Data();
  // Each plane takes every fourth column, starting at its own number. For a width of 10, plane 1
  // takes columns 1, 5 and 9, and plane 2 takes 2, 6 and 10, where 10 is padding and becomes 0,
  // which transparent drawing skips.
  for (unsigned long Plane = 0; Plane < 4; ++Plane) {
    for (unsigned long Row = 0; Row < Height; ++Row) {
      for (unsigned long Column = Plane; Column < PaddedWidth; Column += 4) {
        *Dest++ = Column < Width ? Pixels[Row * Width + Column] : 0;
      }
    }
  }
  return PlanarBM;
}

VIDEO_MEM_BITMAP* LinearToVideoMemory(LINEAR_BITMAP* LinearBM, std::uint16_t Storage, std::uint16_t* Length) {
  DOS_ASSERT(LinearBM != NULL);
  // DOS_ASSERT(Storage != NULL), with the documents' message: Storage is a
  // video memory offset, and comparing an integer with NULL draws a warning
  // from every compiler, so the test is written against 0.
  if (Storage == 0) ::dos::assertion_failed("Storage != NULL", kAssertModule, __LINE__);

  const unsigned long Groups = PaddedWidthOf(LinearBM) / 4;
  const unsigned long Height = LinearBM->Height;
  // Only the header and the masks live in this block, one byte per group; the pixels go to video
  // memory from Storage onward.
  auto* VideoBM = static_cast<VIDEO_MEM_BITMAP*>(farmalloc(Groups * Height + sizeof(VIDEO_MEM_BITMAP)));
  if (VideoBM == NULL) return NULL;

  VideoBM->Width = static_cast<std::uint16_t>(Groups);
  VideoBM->Height = LinearBM->Height;
  VideoBM->OriginX = LinearBM->OriginX;
  VideoBM->OriginY = LinearBM->OriginY;
  VideoBM->VideoDataOffset = Storage;

  const unsigned char* Pixels = LinearBM->Data();
  const unsigned long Width = LinearBM->Width;
  unsigned char* MaskOut = VideoBM->MapMaskData();
  std::uint16_t Address = Storage;
  for (unsigned long Row = 0; Row < Height; ++Row) {
    for (unsigned long Group = 0; Group < Groups; ++Group) {
      // Bit n of the mask is set when pixel n of the group is not 0, so pixels 5, 0, 7, 0 give 1 |
      // 4 = 5. BltVideoMem later sends this value to the map mask register unchanged.
      unsigned char Mask = 0;
      for (unsigned Plane = 0; Plane < 4; ++Plane) {
        const unsigned long Column = 4 * Group + Plane;
        const unsigned char Pixel = Column < Width ? Pixels[Row * Width + Column] : 0;
        SetMapMask(1u << Plane);
        pokeb(kVideoSegment, Address, Pixel);  // lands in this plane only
        if (Pixel != 0) Mask = static_cast<unsigned char>(Mask | (1u << Plane));
      }
      *MaskOut++ = Mask;
      ++Address;
    }
  }
  // Length counts video memory addresses, each holding four pixels: a 10 by 8 bitmap uses 3 * 8 =
  // 24. Pass NULL when it is not needed.
  if (Length != NULL) *Length = static_cast<std::uint16_t>(Groups * Height);
  return VideoBM;
}

// ---- Planar ----

void BltPlanar(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset) {
  DOS_ASSERT(PlanarBM != NULL);
  BltPlanarPasses<true>(PlanarBM, x, y, PageOffset);
}

void BltPlanarNoTransparent(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset) {
  DOS_ASSERT(PlanarBM != NULL);
  // Zeros are written as well, including the padding columns: a bitmap converted from width 10
  // overwrites 12 pixels per row.
  BltPlanarPasses<false>(PlanarBM, x, y, PageOffset);
}

void BltPlanarClipRect(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset,
                       RECT* ClipRect) {
  DOS_ASSERT(PlanarBM != NULL);

  const int Left = x - PlanarBM->OriginX;
  const int Top = y - PlanarBM->OriginY;
  const int Width = PlanarBM->Width;
  const int Height = PlanarBM->Height;
  // Width is in groups of four pixels, but the clip rectangle is in pixels.
  const int PixelWidth = 4 * Width;

  // Right and Bottom are exclusive. A rectangle that starts exactly at the bitmap's far edge
  // passes this test, but the counts computed below are then zero or less and nothing is drawn.
  if (ClipRect->Right <= Left || ClipRect->Bottom <= Top || ClipRect->Left > Left + PixelWidth ||
      ClipRect->Top > Top + Height) {
    return;
  }

  // Columns and rows cut off on each side. The comparisons are signed, so
  // that no window ever reaches outside the bitmap's data.
  const int LeftClip = ClipRect->Left > Left ? ClipRect->Left - Left : 0;
  const int StartColumn = Left + LeftClip;
  const int RightClip = ClipRect->Right < Left + PixelWidth ? Left + PixelWidth - ClipRect->Right : 0;
  const int TopClip = ClipRect->Top > Top ? ClipRect->Top - Top : 0;
  const int StartRow = Top + TopClip;
  int Rows = Height - TopClip;
  // An empty rectangle can make Rows negative, which the row loop treats as none.
  if (ClipRect->Bottom < StartRow + Rows) Rows = ClipRect->Bottom - StartRow;

  const int LineWidth = GScreenVirtualWidth / 4;
  // A clip that is not a multiple of 4 affects the planes differently. With LeftClip 5, plane 0
  // loses columns 0 and 4, so it skips two bytes, while planes 1 to 3 skip one. On the right,
  // RightPixels 3 takes one more byte from planes 1, 2 and 3.
  const int LeftGroups = LeftClip / 4;
  const int LeftPixels = LeftClip % 4;
  const int RightGroups = RightClip / 4;
  const int RightPixels = RightClip % 4;

  for (int Plane = 0; Plane < 4; ++Plane) {
    const int Skipped = LeftGroups + (LeftPixels > Plane ? 1 : 0);
    const int Groups = Width - LeftGroups - RightGroups - (LeftPixels > Plane ? 1 : 0) -
                       (Plane >= 4 - RightPixels ? 1 : 0);
    // StartColumn - LeftPixels is the left edge of the first group not wholly cut. With Left 6 and
    // LeftClip 5, plane 0 gives 10 / 4 = 2, plus 1 for its skipped byte, which is 3: its first
    // visible pixel is bitmap column 8, at x = 14, and 14 / 4 is 3.
    std::uint16_t Address = static_cast<std::uint16_t>(PageOffset + StartRow * LineWidth +
                                                       FloorDiv4(StartColumn + Plane - LeftPixels) +
                                                       (LeftPixels > Plane ? 1 : 0));
    SetMapMask(1u << FloorMod4(Left + Plane));
    // Steps over the earlier planes, then the clipped rows, then the skipped bytes. The products
    // are formed as long so that they do not depend on the width of int.
    const unsigned char* Source = PlanarBM->Data() + static_cast<long>(Plane) * Width * Height +
                                  static_cast<long>(TopClip) * Width + Skipped;
    for (int Row = 0; Row < Rows; ++Row) {
      for (int Group = 0; Group < Groups; ++Group) {
        const unsigned char Pixel = Source[Group];
        if (Pixel != 0) pokeb(kVideoSegment, static_cast<std::uint16_t>(Address + Group), Pixel);
      }
      // Source moves by the full stored width, since the inner loop indexes from the row's first
      // visible byte without advancing it.
      Source += Width;
      Address = static_cast<std::uint16_t>(Address + LineWidth);
    }
  }
}

// ---- Linear ----

void BltLinear(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase) {
  DOS_ASSERT(LinearBM != NULL);
  DOS_ASSERT(ScreenBase != NULL);
  // ScreenBase is the start of the whole buffer, not of the target row; the position is added as
  // an offset from it.
  BltLinearRows<true>(LinearBM, x, y, ScreenBase);
}

void BltLinearNoTransparent(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase) {
  DOS_ASSERT(LinearBM != NULL);
  DOS_ASSERT(ScreenBase != NULL);
  BltLinearRows<false>(LinearBM, x, y, ScreenBase);
}

void BltLinearClipRect(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase,
                       RECT* ClipRect) {
  DOS_ASSERT(LinearBM != NULL);

  const int Left = x - LinearBM->OriginX;
  const int Top = y - LinearBM->OriginY;
  const int Width = LinearBM->Width;
  const int Height = LinearBM->Height;

  if (ClipRect->Right <= Left || ClipRect->Bottom <= Top || ClipRect->Left > Left + Width ||
      ClipRect->Top > Top + Height) {
    return;
  }

  // With Left 10, Width 20 and a clip from 15 to 25, SkipColumns is 5, StartColumn is 15 and
  // Columns is first 15. Since 15 + 15 passes 25, the right-hand test then reduces Columns to 10.
  int SkipColumns = 0;
  int StartColumn = Left;
  if (ClipRect->Left > Left) {
    SkipColumns = ClipRect->Left - Left;
    StartColumn = ClipRect->Left;
  }
  int Columns = Width - SkipColumns;
  int SkipRows = 0;
  int StartRow = Top;
  if (ClipRect->Top > Top) {
    SkipRows = ClipRect->Top - Top;
    StartRow = ClipRect->Top;
  }
  int Rows = Height - SkipRows;
  // Signed comparisons: the same as unsigned ones for on-screen rectangles,
  // and the window never reaches outside the bitmap.
  if (ClipRect->Right < StartColumn + Columns) Columns = ClipRect->Right - StartColumn;
  if (ClipRect->Bottom < StartRow + Rows) Rows = ClipRect->Bottom - StartRow;

  // The source start uses the bitmap's own width as its row length, while the destination below
  // uses GScreenVirtualWidth.
  const unsigned char* Source = LinearBM->Data() + static_cast<long>(SkipRows) * Width + SkipColumns;
  std::uint16_t Offset = static_cast<std::uint16_t>(StartRow * GScreenVirtualWidth + StartColumn);
  for (int Row = 0; Row < Rows; ++Row) {
    for (int Column = 0; Column < Columns; ++Column) {
      if (Source[Column] != 0) ScreenBase[static_cast<std::uint16_t>(Offset + Column)] = Source[Column];
    }
    Source += Width;
    Offset = static_cast<std::uint16_t>(Offset + GScreenVirtualWidth);
  }
}

// ---- Video memory ----

void BltVideoMem(VIDEO_MEM_BITMAP* VideoBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset) {
  DOS_ASSERT(VideoBM != NULL);

  const int Left = x - VideoBM->OriginX;
  const int Top = y - VideoBM->OriginY;
  const std::uint16_t LineWidth = static_cast<std::uint16_t>(GScreenVirtualWidth / 4);
  // A latch copy moves whole groups, so the horizontal position has a step of four pixels: Left 10
  // gives byte 2, and drawing starts at pixel 8.
  std::uint16_t Dest = static_cast<std::uint16_t>(Left / 4 + Top * LineWidth + PageOffset);
  std::uint16_t Source = VideoBM->VideoDataOffset;
  const std::uint16_t RowSkip = static_cast<std::uint16_t>(LineWidth - VideoBM->Width);
  const unsigned char* Masks = VideoBM->MapMaskData();

  const int Mode = EnterLatchCopyMode();
  // Stored masks lie between 0 and 15, so 0xFF matches none and the first group always programs
  // the register. After that, runs of equal masks save port writes.
  unsigned CachedMask = 0xFF;
  for (unsigned Row = 0; Row < VideoBM->Height; ++Row) {
    for (unsigned Group = 0; Group < VideoBM->Width; ++Group) {
      const unsigned Mask = *Masks++;
      if (Mask != CachedMask) {
        CachedMask = Mask;
        SetMapMask(Mask);
      }
      peekb(kVideoSegment, Source);    // loads the four latches
      // In write mode 1 the value written is ignored and the latches supply the data, so the read
      // from Source must come directly before this write.
      pokeb(kVideoSegment, Dest, 0);   // stores them into the enabled planes
      ++Source;
      ++Dest;
    }
    Dest = static_cast<std::uint16_t>(Dest + RowSkip);
  }
  // Write mode 0 must be back before other drawing, because the planar blitters depend on pokeb
  // storing the value they pass.
  LeaveLatchCopyMode(Mode);
}

void BltVideoMemNoTransparent(VIDEO_MEM_BITMAP* VideoBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset) {
  DOS_ASSERT(VideoBM != NULL);

  const int Left = x - VideoBM->OriginX;
  const int Top = y - VideoBM->OriginY;
  const std::uint16_t LineWidth = static_cast<std::uint16_t>(GScreenVirtualWidth / 4);
  std::uint16_t Dest = static_cast<std::uint16_t>(Left / 4 + Top * LineWidth + PageOffset);
  std::uint16_t Source = VideoBM->VideoDataOffset;
  const std::uint16_t RowSkip = static_cast<std::uint16_t>(LineWidth - VideoBM->Width);

  const int Mode = EnterLatchCopyMode();
  // The stored masks are not consulted here, so one setting serves the whole copy, and zero pixels
  // and padding overwrite the destination.
  outpw(kSequencerIndex, 0x0F02);  // all four planes
  for (unsigned Row = 0; Row < VideoBM->Height; ++Row) {
    for (unsigned Group = 0; Group < VideoBM->Width; ++Group) {
      peekb(kVideoSegment, Source);
      pokeb(kVideoSegment, Dest, 0);
      ++Source;
      ++Dest;
    }
    // Dest has already advanced by the bitmap's width, so adding RowSkip reaches the same column
    // one line down. Source needs no skip because its rows are packed.
    Dest = static_cast<std::uint16_t>(Dest + RowSkip);
  }
  LeaveLatchCopyMode(Mode);
}

}  // namespace brelk
