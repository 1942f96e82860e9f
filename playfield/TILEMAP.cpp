#include "playfield/TILEMAP.h"

#include "assets/TILES.h"
#include "core/GAMEVARS.h"
#include "vga/DOSAPI.h"

namespace brelk {

using dos::rand;

std::int16_t Map[kMapColumns][kMapRows];
VIDEO_MEM_BITMAP* Tile[kTiles];
std::int16_t MapLine[2];
std::int16_t MemLine[2];
std::uint16_t PageOffset[2];

namespace {

// The tile of a random draw r (0..399). Most of the sky is empty; bright
// stars are rare, the twinkling star and the planet rarer still; column 0
// shows a plain pair of stars where other columns would twinkle.
std::int16_t TileOfDraw(std::int32_t r, int Column) {
  if (r <= 16) return 0;
  if (r == 17) return 4;
  if (r <= 20) return 3;
  if (r <= 74) return 1;
  if (r <= 149) return 2;
  if (r <= 159) return 5;
  // r = 160 is given plain space like the draws above 170, so that every
  // cell is set by this game's draws alone.
  if (r == 160) return 0;
  if (r <= 170) return Column == 0 ? 6 : 7;
  return 0;
}

LINEAR_BITMAP* TileArt(int k) {
  switch (k) {
    case 0: return TILE0;
    case 1: return TILE1;
    case 2: return TILE2;
    case 3: return TILE3;
    case 4: return TILE4;
    case 5: return TILE5;
    case 6: return TILE6;
    case 7: return TILE7;
    case 8: return TILE8;
    default: return TILE9;
  }
}

}  // namespace

void InitMap() {
  for (int Column = 0; Column < kMapColumns; ++Column) {
    for (int Row = 0; Row < kMapRows; ++Row) {
      const std::int32_t r = static_cast<std::int32_t>(rand()) * 400 / 32768;
      Map[Column][Row] = TileOfDraw(r, Column);
    }
  }
}

void loadtiles() {
  std::uint16_t Address = kTileStorage;
  for (int k = 0; k < kTiles; ++k) {
    std::uint16_t Length = 0;
    Tile[k] = LinearToVideoMemory(TileArt(k), Address, &Length);
    Address = static_cast<std::uint16_t>(Address + Length);
  }
}

void DrawTile(int x, int y, int MapTop, int MemTop, unsigned Offset, int Dup) {
  const int MapBottom = (MapTop + kWindowLines - 1) % kMapLines;
  int TileTop;
  if (MapTop < MapBottom) {
    TileTop = 16 * y - MapTop;
  } else if (16 * y <= MapBottom) {
    // The window runs past map line 1599 into line 0: a row from the start
    // of the map shows in the lower part of the window.
    TileTop = 16 * y + kMapLines - MapTop;
  } else {
    TileTop = 16 * y - MapTop;
  }
  if (TileTop + 15 < 0 || TileTop >= kWindowLines) return;

  VIDEO_MEM_BITMAP* Cell = Tile[Map[x][y]];
  BltVideoMemNoTransparent(Cell, static_cast<std::int16_t>(16 * x), static_cast<std::int16_t>(TileTop),
                           static_cast<std::uint16_t>(Offset));
  if (Dup != 0 && MemTop + TileTop < kRingCopyEndLine) {
    // Ring line L is mirrored at L + 424 (line 500 is ring line 76).
    BltVideoMemNoTransparent(Cell, static_cast<std::int16_t>(16 * x),
                             static_cast<std::int16_t>(MemTop + TileTop - kRingFirstLine), kRingCopyOffset);
  }
}

void DrawNewMapRow(int Row, int MapTop, int MemTop, unsigned Offset) {
  for (int i = 0; i < kMapColumns; ++i) DrawTile(i, Row, MapTop, MemTop, Offset, 1);
}

void ScrollScreen() {
  const int h = HiddenPage;
  MemLine[h] = static_cast<std::int16_t>(MemLine[h] - 2);
  PageOffset[h] = static_cast<std::uint16_t>(PageOffset[h] - 160);
  if (MemLine[h] < kRingFirstLine) {
    // On past the ring's first line: 424 lines further down (74 -> 498, 75 -> 499).
    MemLine[h] = static_cast<std::int16_t>(kRingEndLine - (kRingFirstLine - MemLine[h]));
    PageOffset[h] = static_cast<std::uint16_t>(MemLine[h] * 80);
  }
  const int OldRow = MapLine[h] / 16;
  MapLine[h] = static_cast<std::int16_t>(MapLine[h] - 2);
  if (MapLine[h] < 0) MapLine[h] = static_cast<std::int16_t>(MapLine[h] + kMapLines);
  const int NewRow = MapLine[h] / 16;
  if (NewRow != OldRow) DrawNewMapRow(NewRow, MapLine[h], MemLine[h], PageOffset[h]);
}

}  // namespace brelk
