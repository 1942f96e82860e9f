/*
 * Draws text through BIOS video interrupts, clears or tiles the mode 13h screen by writing to
 * video memory directly, and handles the palette and key reads around those screens. The page 0
 * and page 1 text calls share the same helpers, which take the page as an argument. ProgramInit
 * has to run before BlackOutNewScreen, which loads the black palette filled there.
 */
#include "screens/BOMBFUNC.h"

#include <cstdint>
#include <cstring>

#include "assets/TILES.h"
#include "panel/GAMEPAL.h"
#include "vga/BITBLT.h"
#include "vga/PALETTE.h"
#include "vga/VGA.h"

namespace brelk {

using dos::getch;
using dos::kbhit;
using dos::rand;

namespace {

constexpr int kVideoService = 0x10;
constexpr int kScreenBytes = 320 * 200;

void SetCursorOnPage(unsigned char Page, int Row, int Column) {
  REGS Regs;
  Regs.x = {};
  Regs.h.ah = 0x02;
  Regs.h.bh = Page;
  Regs.h.dh = static_cast<unsigned char>(Row);
  Regs.h.dl = static_cast<unsigned char>(Column);
  int86(kVideoService, &Regs, &Regs);
}

// This BIOS call leaves the cursor where it was, so a caller drawing several characters has to
// move it between them.
void DrawCharOnPage(unsigned char Page, char Char, int Color) {
  REGS Regs;
  Regs.x = {};
  Regs.h.ah = 0x09;
  Regs.h.al = static_cast<unsigned char>(Char);
  Regs.h.bh = Page;
  Regs.h.bl = static_cast<unsigned char>(Color);
  Regs.x.cx = 1;
  int86(kVideoService, &Regs, &Regs);
}

// One character after another, the cursor moved to each cell first.
void DrawStringOnPage(unsigned char Page, const char* String, int Row, int Column, int Color) {
  for (; *String != '\0'; ++String, ++Column) {
    SetCursorOnPage(Page, Row, Column);
    DrawCharOnPage(Page, *String, Color);
  }
}

}  // namespace

void SetCursorPosition(int Row, int Column) { SetCursorOnPage(0, Row, Column); }

void DrawChar(char Char, int Color) { DrawCharOnPage(0, Char, Color); }

void DrawString(const char* String, int Row, int Column, int Color) { DrawStringOnPage(0, String, Row, Column, Color); }

void SetCursorPositionPg1(int Row, int Column) { SetCursorOnPage(1, Row, Column); }

void DrawCharPg1(char Char, int Color) { DrawCharOnPage(1, Char, Color); }

void DrawStringPg1(const char* String, int Row, int Column, int Color) {
  DrawStringOnPage(1, String, Row, Column, Color);
}

// An odd space left over goes to the right: 25 characters start at column 7, leaving 8 free after
// them.
void CenterString(const char* String, int Row, int Color) {
  const int Len = static_cast<int>(std::strlen(String));
  const int Col = (40 - Len) / 2;
  DrawString(String, Row, Col, Color);
}

void ClearMode13hScreen() { std::memset(MK_FP(kVideoSegment, 0), 0, kScreenBytes); }

void draw_mode13_tiles() {
  static LINEAR_BITMAP* tile0 = TILE0;
  static LINEAR_BITMAP* tile1 = TILE1;
  static LINEAR_BITMAP* tile2 = TILE2;
  unsigned char* Screen = MK_FP(kVideoSegment, 0);
  for (int y = 0; y <= 176; y += 16) {
    for (int x = 0; x <= 304; x += 16) {
      // For rand() from 0 to 32767 this gives 0 to 10, so the tiles appear in the ratio 8:2:1;
      // 25000 gives 8, which picks tile1. The product can pass 16 bits, hence the 32-bit cast.
      const std::int32_t t = static_cast<std::int32_t>(rand()) * 11 / 32768;
      LINEAR_BITMAP* Tile = t <= 7 ? tile0 : t <= 9 ? tile1 : tile2;
      BltLinear(Tile, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), Screen);
    }
  }
}

void ProgramInit() {
  RGB_TUPLE Black = {0, 0, 0};
  SetMode13h();
  FillPaletteBlock(BlackPalette, 0, 256, &Black);
}

// Reading must come before blackening: a second call without a new mode set would store black as
// the fade-in target.
void BlackOutNewScreen() {
  GetVGAPaletteBlock(GamePalette, 0, 256);
  SetVGAPaletteBlock(BlackPalette, 0, 128);
  SetVGAPaletteBlock(BlackPalette, 128, 128);
}

BOOL TakeWaitingKey() {
  if (!kbhit()) return FALSE;
  // A function or cursor key gives 0 first and its scan code at the next
  // call: take both, so the scan code is never read as a key of its own.
  if (getch() == 0) getch();
  return TRUE;
}

int GetWholeKey() {
  while (!kbhit()) {
  }
  const int Char = getch();
  if (Char == 0) getch();
  return Char;
}

}  // namespace brelk
