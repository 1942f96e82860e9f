// One whole playfield frame on the virtual PC, as the game loop runs it:
// erase the 18 sprite boxes of the hidden page by redrawing the tiles under
// them (EraseSprites), one scroll step of the hidden page (ScrollScreen,
// which draws a new tile row every eighth step of a page), draw the 18
// bombs with their plates, and flip. Prints the host time per frame: the
// median and the best of several runs, each over many frames.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/GAMEVARS.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "playfield/DIRTY.h"
#include "playfield/TILEMAP.h"
#include "vga/ANIMATE.h"
#include "vga/BITBLT.h"
#include "vga/SETMODEX.h"

namespace {

using namespace brelk;

constexpr int kRuns = 7;

// A linear bitmap in one block, as the game's assets are stored.
LINEAR_BITMAP* MakeLinear(int width, int height, int seed, bool with_holes) {
  auto* bm = static_cast<LINEAR_BITMAP*>(std::malloc(sizeof(LINEAR_BITMAP) + static_cast<std::size_t>(width * height)));
  bm->Width = static_cast<std::uint16_t>(width);
  bm->Height = static_cast<std::uint16_t>(height);
  bm->OriginX = 0;
  bm->OriginY = 0;
  for (int i = 0; i < width * height; ++i) {
    const bool hole = with_holes && (i % 5 == 0);
    bm->Data()[i] = hole ? 0 : static_cast<unsigned char>(1 + (i * 7 + seed) % 200);
  }
  return bm;
}

PLANAR_BITMAP* g_plate;

// Moves and draws the 18 bombs into the hidden page, noting where for the erase.
void DrawBombs() {
  const int h = HiddenPage;
  for (int i = 0; i < kSlots; ++i) {
    y[i] = static_cast<std::int16_t>(y[i] + vy[i]);
    if (y[i] + 14 >= 180) y[i] = -13;
    BltPlanar(PlanarBallBitmap, x[i], y[i], PageOffset[h]);
    BltPlanar(g_plate, x[i], static_cast<std::int16_t>(y[i] + 5), PageOffset[h]);
    OldX[i][h] = x[i];
    OldY[i][h] = y[i];
    Erase[i][h] = TRUE;
  }
}

void Frame(bool flip) {
  EraseSprites();
  ScrollScreen();
  DrawBombs();
  if (flip) PageFlip(PageOffset[HiddenPage]);
  HiddenPage = static_cast<std::int16_t>(HiddenPage ^ 1);
}

double MicrosPerFrame(int frames, bool flip) {
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) Frame(flip);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
}

struct Figures {
  double median, best;
};

Figures Runs(int frames, bool flip) {
  std::vector<double> runs;
  for (int r = 0; r < kRuns; ++r) runs.push_back(MicrosPerFrame(frames, flip));
  std::sort(runs.begin(), runs.end());
  return {runs[runs.size() / 2], runs.front()};
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 5000;
  pc::Machine m;
  pc::MachineScope scope(m);

  // The playfield as a game sets it up.
  dos::srand(1995);
  InitMap();
  SetModeX();
  loadtiles();
  SetUpModeX();
  LINEAR_BITMAP* bomb = MakeLinear(7, 14, 3, true);
  LINEAR_BITMAP* plate = MakeLinear(7, 5, 9, false);
  PlanarBallBitmap = LinearToPlanar(bomb);
  g_plate = LinearToPlanar(plate);
  std::free(bomb);
  std::free(plate);
  for (int i = 0; i < kSlots; ++i) {
    x[i] = static_cast<std::int16_t>(4 + i * 17);
    y[i] = static_cast<std::int16_t>((i * 23) % 160);
    vy[i] = static_cast<std::int16_t>(1 + i % 2);
    letters[i].active = 5;
  }

  // Warm up, then measure drawing alone and drawing with the flip.
  MicrosPerFrame(frames / 10 + 1, false);
  const Figures draw = Runs(frames, false);
  const pc::Nanos v0 = m.now();
  const Figures with_flip = Runs(frames, true);
  const double virtual_ms = static_cast<double>(m.now() - v0) / pc::kNanosPerMilli / (kRuns * frames);

  std::printf("bench_blit_frame: %d runs of %d frames; per frame: EraseSprites over 18 sprite boxes,\n", kRuns,
              frames);
  std::printf("  one ScrollScreen step (a new tile row every 8th step of a page), 18 bombs and plates, a flip\n");
  std::printf("  frame without flip:  median %8.2f us, best %8.2f us host time per frame\n", draw.median, draw.best);
  std::printf("  frame with PageFlip: median %8.2f us, best %8.2f us host time per frame (%.3f ms virtual)\n",
              with_flip.median, with_flip.best, virtual_ms);
  std::printf("  goal:                      60.00 us per frame\n");
  for (int k = 0; k < kTiles; ++k) farfree(Tile[k]);
  farfree(PlanarBallBitmap);
  farfree(g_plate);
  return 0;
}
