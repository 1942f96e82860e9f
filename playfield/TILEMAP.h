// The star field: a random map of 20 x 100 tiles (320 x 1600 pixels) that
// wraps from its last row to its first, scrolled through the two display
// pages of the unchained 320x240 mode.
//
// Video-memory layout of the playfield (a line is 80 addresses, 320 pixels):
//   lines   0- 59  the status panel, shown below the playfield by the split screen
//   lines  60- 75  margin for the upper parts of tile rows drawn above a window
//   lines  76-499  the ring through which both page windows move
//   lines 500-679  a second copy of ring lines 76-255, so that a window that
//                  starts after line 320 reads on past line 499 unwrapped
//   lines 680-695  margin for the lower parts of tile rows drawn below a window
//   lines 696-703  the ten tiles in video-memory form, from address 55680
// Each page window is 180 consecutive lines from its MemLine. A page scrolls
// by moving its window up two lines; a tile row is drawn only when it comes
// into view at the window's top, and again 424 lines further down where the
// second copy needs it.
#pragma once

#include <cstdint>

#include "vga/BITBLT.h"

namespace brelk {

inline constexpr int kMapColumns = 20;
inline constexpr int kMapRows = 100;
inline constexpr int kMapLines = kMapRows * 16;       // 1600
inline constexpr int kWindowLines = 180;              // playfield lines of a page
inline constexpr int kRingFirstLine = 76;             // the ring: lines 76..499
inline constexpr int kRingEndLine = 500;
inline constexpr int kRingLines = kRingEndLine - kRingFirstLine;  // 424
inline constexpr int kRingCopyEndLine = 256;          // ring lines 61..255 are mirrored at +424
inline constexpr std::uint16_t kRingCopyOffset = 40000;  // line 500: ring line 76 mirrored
inline constexpr std::uint16_t kTileStorage = 55680;     // line 696
inline constexpr int kTiles = 10;

// The map, [column][row]; each cell a tile number 0..7. Built by InitMap.
extern std::int16_t Map[kMapColumns][kMapRows];
// The tiles in video memory (TILE0 .. TILE9), set by loadtiles. The game
// loop releases the ten records with farfree when a game ends.
extern VIDEO_MEM_BITMAP* Tile[kTiles];

// Scroll state of each page, indexed by page number:
//   MapLine: the map line (0..1599) on the first line of the page's window;
//   MemLine: the video-memory line where the window starts (76..499 after a
//            scroll step; 500 for page 1 before its first step);
//   PageOffset: MemLine x 80, the window's start address, passed to PageFlip
//            and to every blit into the page.
// Set by SetUpModeX, moved by ScrollScreen; the retrace interrupt reads
// PageOffset to flip.
extern std::int16_t MapLine[2];
extern std::int16_t MemLine[2];
extern std::uint16_t PageOffset[2];

// Fills Map with random tiles: for each column, each row, one rand() draw.
void InitMap();
// Stores the ten tiles in video memory from address 55680 and sets Tile.
// Needed after every mode set, which clears video memory.
void loadtiles();
// Draws map cell (x, y) into the page whose window shows map line MapTop at
// its top and starts at video-memory line MemTop and address Offset; the
// whole tile is drawn if any of it is in the window, nothing otherwise. With
// Dup not 0 the tile's lines above ring line 256 are drawn again 424 lines
// further down.
void DrawTile(int x, int y, int MapTop, int MemTop, unsigned Offset, int Dup);
// DrawTile with Dup for all 20 columns of map row Row.
void DrawNewMapRow(int Row, int MapTop, int MemTop, unsigned Offset);
// One scroll step of page HiddenPage: its window moves up two lines through
// the ring and two map lines back; a map row that has just come into view is
// drawn.
void ScrollScreen();

}  // namespace brelk
