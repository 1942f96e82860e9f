#include "playfield/DIRTY.h"

#include <cstring>

#include "core/GAMEVARS.h"
#include "playfield/TILEMAP.h"
#include "vga/ANIMATE.h"
#include "vga/RETRACE.h"
#include "vga/VGA.h"

namespace brelk {

namespace {

// The sprite erase's own dirty map.
DIRTY_MAP DirtyTileMap;

// The sprite box every slot erases: the bomb body's size.
constexpr unsigned kSpriteWidth = 7;
constexpr unsigned kSpriteHeight = 14;

// Split screen: line compare 360, the scan line where screen line 180 begins.
constexpr int kSplitScanLine = 360;
constexpr int kOverflowIndex = 0x07;
constexpr int kMaxScanLineIndex = 0x09;
constexpr int kLineCompareIndex = 0x18;

int WrapColumn(int Column) { return (Column + kMapColumns) % kMapColumns; }
int WrapRow(int Row) { return (Row + kMapRows) % kMapRows; }

// Reads CRT controller register Index, replaces the bits of Mask with Bits
// and writes it back.
void ChangeCrtcBits(int Index, int Mask, int Bits) {
  outp(kCrtcIndex, Index);
  const int Value = inp(kCrtcData);
  outp(kCrtcData, (Value & ~Mask) | (Bits & Mask));
}

}  // namespace

void MarkDirtyTiles(DIRTY_MAP DirtyMap, int TopLine, int x, int y, unsigned Width, unsigned Height, int OriginX,
                    int OriginY) {
  const int Left = x - OriginX;
  const int Top = TopLine + y - OriginY;
  // The right and bottom edges one pixel past the box; signed division.
  const int LeftCol = WrapColumn(Left / 16);
  const int RightCol = WrapColumn((Left + static_cast<int>(Width)) / 16);
  const int TopRow = WrapRow(Top / 16);
  const int BottomRow = WrapRow((Top + static_cast<int>(Height)) / 16);
  DirtyMap[LeftCol][TopRow] = 1;
  DirtyMap[RightCol][TopRow] = 1;
  DirtyMap[LeftCol][BottomRow] = 1;
  DirtyMap[RightCol][BottomRow] = 1;
}

void RedrawDirtyTiles(DIRTY_MAP DirtyMap, int MapTop, int MemTop, unsigned Offset) {
  for (int Column = 0; Column < kMapColumns; ++Column) {
    for (int Row = 0; Row < kMapRows; ++Row) {
      if (DirtyMap[Column][Row] != 0) DrawTile(Column, Row, MapTop, MemTop, Offset, 0);
    }
  }
}

void ClearDirtyTiles(DIRTY_MAP DirtyMap) { std::memset(DirtyMap, 0, sizeof(DIRTY_MAP)); }

void EraseSprites() {
  const int h = HiddenPage;
  const int OriginX = PlanarBallBitmap != NULL ? PlanarBallBitmap->OriginX : 0;
  const int OriginY = PlanarBallBitmap != NULL ? PlanarBallBitmap->OriginY : 0;
  ClearDirtyTiles(DirtyTileMap);
  for (int i = 0; i < kSlots; ++i) {
    if (Erase[i][h] != 0) {
      MarkDirtyTiles(DirtyTileMap, MapLine[h], OldX[i][h], OldY[i][h], kSpriteWidth, kSpriteHeight, OriginX,
                     OriginY);
      Erase[i][h] = 0;
    }
    if (erasebomb[i] == 1) letters[i].active = FALSE;
  }
  RedrawDirtyTiles(DirtyTileMap, MapLine[h], MemLine[h], PageOffset[h]);
}

void SetUpModeX() {
  PageOffset[0] = 22960;
  MemLine[0] = 287;
  MapLine[0] = 0;
  PageOffset[1] = 40000;
  MemLine[1] = 500;
  MapLine[1] = 1;

  // Every tile that shows in either window, drawn whole.
  static DIRTY_MAP All;
  for (int Column = 0; Column < kMapColumns; ++Column) {
    for (int Row = 0; Row < kMapRows; ++Row) All[Column][Row] = 1;
  }
  RedrawDirtyTiles(All, MapLine[0], MemLine[0], PageOffset[0]);
  RedrawDirtyTiles(All, MapLine[1], MemLine[1], PageOffset[1]);

  PageFlip(PageOffset[0]);
  HiddenPage = 1;

  // The split screen: from scan line 360 down the display shows memory
  // from address 0. Line compare is 10 bits: 0-7 in index 18h, bit 8 in
  // bit 4 of the overflow register, bit 9 in bit 6 of the maximum scan line.
  WaitVerticalRetraceStart();
  disable();
  outp(kCrtcIndex, kLineCompareIndex);
  outp(kCrtcData, kSplitScanLine & 0xFF);
  ChangeCrtcBits(kOverflowIndex, 0x10, (kSplitScanLine >> 8 & 1) << 4);
  ChangeCrtcBits(kMaxScanLineIndex, 0x40, (kSplitScanLine >> 9 & 1) << 6);
  enable();
}

}  // namespace brelk
