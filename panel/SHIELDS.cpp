#include "panel/SHIELDS.h"

#include <cstdint>

#include "assets/SHIELDS.h"
#include "core/GAMEVARS.h"
#include "panel/GAMEPAL.h"

namespace brelk {

namespace {

constexpr int kBandRows = 9;        // LINE_0 .. LINE_8 are drawn
constexpr int kBandPieceWidth = 10;
constexpr int kFirstCycled = 238;   // 238, 239 and the lit shield entries cycle
constexpr int kFirstShield = 240;   // entry 240 + k: shield k + 1
constexpr int kMaxShownShields = 10;
constexpr int kFlameA = 250;
constexpr int kFlameB = 251;
constexpr int kFlameSwapInterrupts = 30;

// The starting greys of entries 238..249.
constexpr unsigned char kShieldGreys[12] = {42, 44, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60};

// One entry of p written whole: the retrace interrupt cycles these entries,
// so it must not run between the three component writes.
void SetCycledEntry(int index, unsigned char r, unsigned char g, unsigned char b) {
  const unsigned Flags = save_flags_disable();
  p[index][0] = r;
  p[index][1] = g;
  p[index][2] = b;
  restore_flags(Flags);
}

void SetFlames(const unsigned char (&A)[3], const unsigned char (&B)[3]) {
  for (int c = 0; c < 3; ++c) {
    p[kFlameA][c] = A[c];
    p[kFlameB][c] = B[c];
  }
}

}  // namespace

PLANAR_BITMAP* AssignLines(int i) {
  switch (i) {
    case 0: return LinearToPlanar(LINE_0);
    case 1: return LinearToPlanar(LINE_1);
    case 2: return LinearToPlanar(LINE_2);
    case 3: return LinearToPlanar(LINE_3);
    case 4: return LinearToPlanar(LINE_4);
    case 5: return LinearToPlanar(LINE_5);
    case 6: return LinearToPlanar(LINE_6);
    case 7: return LinearToPlanar(LINE_7);
    case 8: return LinearToPlanar(LINE_8);
    default: return LinearToPlanar(LINE_9);
  }
}

void DrawLines(int line, int row) {
  PLANAR_BITMAP* Piece = AssignLines(line);
  for (int x = 0; x < 320; x += kBandPieceWidth) {
    BltPlanar(Piece, static_cast<std::int16_t>(x), static_cast<std::int16_t>(row), 0);
  }
  farfree(Piece);
}

void DrawLineShields() {
  for (int line = 0; line < kBandRows; ++line) DrawLines(line, line);
}

void SetShieldPalettes(PALETTE_PTR Palette) {
  for (int i = 0; i < 12; ++i) {
    const unsigned char Grey = kShieldGreys[i];
    const unsigned Flags = save_flags_disable();
    Palette[kFirstCycled + i][0] = Grey;
    Palette[kFirstCycled + i][1] = Grey;
    Palette[kFirstCycled + i][2] = Grey;
    restore_flags(Flags);
  }
}

void deleteshield(int shields) {
  // A count below 0 has no stripe of its own (the callers never pass one);
  // it is ignored rather than blacking an entry outside the band.
  if (shields < 0) return;
  SetCycledEntry(shields < kMaxShownShields ? kFirstShield + shields : kFirstShield, 0, 0, 0);
}

void ChangeShields() {
  static int timer = 0;
  static int last = 0;

  if (shields == kMaxShownShields && last < kMaxShownShields) SetShieldPalettes(p);
  last = shields;
  const int n = shields < kMaxShownShields ? shields : kMaxShownShields;
  if (shields > 0) {
    // Each grey climbs by 2 and drops back by 20 past 63: 42, 44, ..., 62, 42.
    for (int e = kFirstCycled; e <= kFirstShield - 1 + n; ++e) {
      for (int c = 0; c < 3; ++c) {
        p[e][c] = static_cast<unsigned char>(p[e][c] + 2 < 64 ? p[e][c] + 2 : p[e][c] - 20);
      }
    }
  }
  if (++timer >= kFlameSwapInterrupts) {
    if (p[kFlameA][1] == 0) {
      SetFlames({42, 21, 0}, {42, 0, 0});
    } else {
      SetFlames({42, 0, 0}, {42, 21, 0});
    }
    timer = 0;
  }
  SetVGAPaletteBlock(p, kFirstCycled, 14);
}

}  // namespace brelk
