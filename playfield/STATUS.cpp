#include "playfield/STATUS.h"

#include "assets/STATUSTILES.h"
#include "vga/DOSAPI.h"

namespace brelk {

PLANAR_BITMAP* s_tile[5];

namespace {

constexpr int kBands = 5;
constexpr int kFirstBandLine = 10;
// Full-width rows of fill below the roof; the rows at 46 and 48 overlap.
constexpr int kFillTops[] = {30, 34, 38, 42, 46, 48, 52, 56};

void Put(int k, int Column, int Line) {
  BltPlanar(s_tile[k], static_cast<std::int16_t>(16 * Column), static_cast<std::int16_t>(Line), 0);
}

int BandLine(int k) { return kFirstBandLine + 4 * k; }

}  // namespace

void loadstatustiles() {
  s_tile[0] = LinearToPlanar(S_TILE0);
  s_tile[1] = LinearToPlanar(S_TILE1);
  s_tile[2] = LinearToPlanar(S_TILE2);
  s_tile[3] = LinearToPlanar(S_TILE3);
  s_tile[4] = LinearToPlanar(S_TILE4);
}

void writestatustiles() {
  // The edge pieces of the roof, each from the top band down: the left
  // slope in columns 9 - 2k (S_TILE0) and 8 - 2k (S_TILE1), the right one in
  // 10 + 2k (S_TILE2) and 11 + 2k (S_TILE3).
  for (int k = 0; k < kBands; ++k) Put(0, 9 - 2 * k, BandLine(k));
  for (int k = 0; k < kBands; ++k) Put(1, 8 - 2 * k, BandLine(k));
  for (int k = 0; k < kBands; ++k) Put(2, 10 + 2 * k, BandLine(k));
  for (int k = 0; k < kBands; ++k) Put(3, 11 + 2 * k, BandLine(k));
  // The fill between the slopes.
  for (int k = 1; k < kBands; ++k) {
    for (int Column = 10 - 2 * k; Column <= 9 + 2 * k; ++Column) Put(4, Column, BandLine(k));
  }
  // The body of the panel.
  for (int Top : kFillTops) {
    for (int Column = 0; Column < 20; ++Column) Put(4, Column, Top);
  }
  for (int k = 0; k < 5; ++k) {
    farfree(s_tile[k]);
    s_tile[k] = NULL;
  }
}

}  // namespace brelk
