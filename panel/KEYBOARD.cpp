#include "panel/KEYBOARD.h"

#include <cstdint>
#include <cstring>

#include "assets/KEYBOARD.h"
#include "vga/BITBLT.h"

namespace brelk {

namespace {

// Each level's keys: those setkeys lights; those restorekeys also returns
// to unlit (the quote key of levels 2 and 3, which the bomb colours may have
// coloured without lighting it); and the range of entries both upload, from
// the lowest to the highest code of the level's restorekeys set. Entries of
// the range outside the sets are uploaded as they are in the palette.
struct LEVEL_KEYS {
  const char* Lit;
  const char* AlsoReset;
  int First;
  int Last;
};

constexpr LEVEL_KEYS kLevelKeys[12] = {
    {"ASDFJKL;", "", 59, 83},
    {"FGHJ;:", "\"'", 34, 74},
    {"ASDFGHJKL;:", "\"'", 34, 83},
    {"QWERUIOP", "", 69, 87},
    {"RTYUFJ", "", 70, 89},
    {"QWERTYUIOP", "", 69, 89},
    {"ASDFGHJKL;:QWERTYUIOP", "", 58, 89},
    {"ZXCVM,./", "", 44, 90},
    {"FJVBNM<>?", "", 60, 86},
    {"ZXCVBNM,./<>?", "", 44, 90},
    {"ASDFGHJKL;:ZXCVBNM,./<>?", "", 44, 90},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ;:,./<>?", "", 44, 90},
};

// Where each row bitmap goes in the status area: a row offset of 4 plus the
// row's own line.
constexpr int kRowOffset = 4;

bool InSet(const char* Set, int c) { return c != 0 && std::strchr(Set, c) != NULL; }

void SetKey(PALETTE_PTR Palette, int c, const unsigned char (&Rgb)[3]) {
  Palette[c][0] = Rgb[0];
  Palette[c][1] = Rgb[1];
  Palette[c][2] = Rgb[2];
}

void DrawRow(LINEAR_BITMAP* Row, int x, int y) {
  PLANAR_BITMAP* Planar = LinearToPlanar(Row);
  BltPlanar(Planar, static_cast<std::int16_t>(x), static_cast<std::int16_t>(kRowOffset + y), 0);
  farfree(Planar);
}

// The level's table entry, or NULL for a level outside 1..12.
const LEVEL_KEYS* KeysOf(int level) { return level >= 1 && level <= 12 ? &kLevelKeys[level - 1] : NULL; }

void Upload(PALETTE_PTR Palette, const LEVEL_KEYS& Keys) {
  SetVGAPaletteBlock(Palette, static_cast<std::int16_t>(Keys.First),
                     static_cast<std::int16_t>(Keys.Last - Keys.First + 1));
}

}  // namespace

void DrawKeyboard() {
  DrawRow(Row1Bitmap, 98, 10);
  DrawRow(Row2aBitmap, 110, 23);
  DrawRow(Row2bBitmap, 200, 21);
  DrawRow(Row3aBitmap, 113, 34);
  DrawRow(Row3bBitmap, 194, 32);
  DrawRow(Row4aBitmap, 116, 45);
  DrawRow(Row4bBitmap, 179, 43);
}

void setkeys(PALETTE_PTR Palette, int level) {
  const LEVEL_KEYS* Keys = KeysOf(level);
  if (Keys == NULL) return;
  for (int c = Keys->First; c <= Keys->Last; ++c) {
    if (InSet(Keys->Lit, c)) SetKey(Palette, c, kLitKey);
  }
  Upload(Palette, *Keys);
}

void setcharkeys(PALETTE_PTR Palette, const char* Chars, int N) {
  int First = 127, Last = 32;
  for (int i = 0; i < N; ++i) {
    const int c = static_cast<unsigned char>(Chars[i]);
    if (c < 33 || c > 126 || (c >= 'a' && c <= 'z')) continue;
    SetKey(Palette, c, kLitKey);
    if (c < First) First = c;
    if (c > Last) Last = c;
  }
  if (First <= Last)
    SetVGAPaletteBlock(Palette, static_cast<std::int16_t>(First), static_cast<std::int16_t>(Last - First + 1));
}

void restorekeys(PALETTE_PTR Palette, int level) {
  const LEVEL_KEYS* Keys = KeysOf(level);
  if (Keys == NULL) return;
  for (int c = Keys->First; c <= Keys->Last; ++c) {
    if (InSet(Keys->Lit, c) || InSet(Keys->AlsoReset, c)) SetKey(Palette, c, kUnlitKey);
  }
  Upload(Palette, *Keys);
}

}  // namespace brelk
