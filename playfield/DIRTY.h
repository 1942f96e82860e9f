// Sprite erasing and the first drawing of the playfield. Sprites are drawn
// over the background of the hidden page with nothing saved; to erase them
// the tiles under them are marked in a map of dirty flags (one per map cell)
// and redrawn from video memory.
#pragma once

#include <cstdint>

namespace brelk {

// A dirty map: [column][row] like Map; not 0 means the tile is to be redrawn.
typedef std::int16_t DIRTY_MAP[20][100];

// Marks the tiles under a Width x Height box (at most 16 x 16) whose hot
// spot (OriginX, OriginY) is at window position (x, y) of a page whose
// window shows map line TopLine at its top. Only the four corner cells are
// marked, the right and bottom edges taken one pixel past the box; columns
// wrap across the playfield's sides and rows across the map's end.
void MarkDirtyTiles(DIRTY_MAP DirtyMap, int TopLine, int x, int y, unsigned Width, unsigned Height, int OriginX,
                    int OriginY);
// Redraws every marked tile into the page described as for DrawTile (without
// the second ring copy); marked tiles outside the window are skipped.
void RedrawDirtyTiles(DIRTY_MAP DirtyMap, int MapTop, int MemTop, unsigned Offset);
// Clears all 2000 flags.
void ClearDirtyTiles(DIRTY_MAP DirtyMap);

// Erases from page HiddenPage the sprites drawn into it last time: for every
// slot whose Erase flag is set for the page, the tiles under its 7 x 14 box
// (with PlanarBallBitmap's hot spot) at OldX, OldY are redrawn and the flag
// cleared; a slot whose erasebomb is 1 is made inactive. Runs before the
// page's scroll step, while its scroll state is the one the sprites were
// drawn with.
void EraseSprites();

// The playfield's start: the scroll state of both pages, every tile that
// shows in either window drawn, page 0 shown, HiddenPage 1, and the split
// screen at line compare 360, so that screen lines 180..239 show video
// memory from address 0 (the status panel). Called once per game after
// loadtiles.
void SetUpModeX();

}  // namespace brelk
