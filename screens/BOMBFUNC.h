// Module BOMBFUNC: text on the 320x200 256-colour screens through the BIOS
// (a grid of 40 columns by 25 rows of 8x8 cells), the star backdrop, the
// screen clear, the start-up palette preparation and the palette convention
// that the menu screens follow when they appear.
#pragma once

#include "vga/DOSAPI.h"

namespace brelk {

// BIOS set cursor position on display page 0.
void SetCursorPosition(int Row, int Column);
// BIOS write character and attribute at the cursor, one copy, page 0. In mode
// 13h the whole cell is painted: glyph pixels in Color, the rest colour 0.
void DrawChar(char Char, int Color);
// Draws String from (Row, Column) rightwards, one cell per character; no
// wrapping or clipping.
void DrawString(const char* String, int Row, int Column, int Color);

// The same three on display page 1.
void SetCursorPositionPg1(int Row, int Column);
void DrawCharPg1(char Char, int Color);
void DrawStringPg1(const char* String, int Row, int Column, int Color);

// Draws String on Row from column (40 - length) / 2. At most 40 characters.
void CenterString(const char* String, int Row, int Color);

// Every pixel of the 320x200 screen becomes colour 0.
void ClearMode13hScreen();
// Covers pixel rows 0..191 with randomly chosen star tiles; rows 192..199
// keep what they hold.
void draw_mode13_tiles();

// Mode 13h, and BlackPalette filled with black.
void ProgramInit();

// The start of every screen that comes up from a fresh mode set: the palette
// the BIOS just loaded becomes GamePalette (the target of the fade-in), then
// the whole DAC turns black, in two blocks of 128 entries.
void BlackOutNewScreen();

// The key check of the screens that poll: if a key is waiting, takes that one
// key press (both codes of a function or cursor key) and returns TRUE.
BOOL TakeWaitingKey();

// The key read of the screens that take characters: waits until a key is
// waiting (kbhit) and takes it with getch, returning its character code. A
// function or cursor key gives 0 and its scan code is taken with it, so it is
// never read as a second key press.
int GetWholeKey();

}  // namespace brelk
