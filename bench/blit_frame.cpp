// One playfield frame's drawing work on the virtual PC in the unchained
// mode: erase 18 sprites by redrawing the 16x16 tiles under them from video
// memory, draw the 18 planar 7x14 bombs and their 7x5 plates, and flip.
// Prints the host time per frame, averaged over many frames.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/machine.h"
#include "vga/ANIMATE.h"
#include "vga/BITBLT.h"
#include "vga/SETMODEX.h"

namespace {

using namespace brelk;

constexpr int kSprites = 18;
constexpr int kTiles = 4;
constexpr std::uint16_t kPageOffset[2] = {4800, 4800 + 80 * 240 + 80 * 16};  // two pages, a tile row apart
constexpr std::uint16_t kTileStorage = 0xE000;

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

struct Sprite {
  int x, y, vy;
  int old_x[2], old_y[2];
};

struct Scene {
  VIDEO_MEM_BITMAP* tiles[kTiles];
  PLANAR_BITMAP* bomb;
  PLANAR_BITMAP* plate;
  Sprite sprites[kSprites];
  int hidden = 0;
};

void EraseSprite(Scene& s, const Sprite& sp, int page) {
  const int x0 = sp.old_x[page], y0 = sp.old_y[page];
  for (int ty = y0 / 16; ty <= (y0 + 13) / 16; ++ty) {
    for (int tx = x0 / 16; tx <= (x0 + 6) / 16; ++tx) {
      BltVideoMemNoTransparent(s.tiles[(tx + ty) % kTiles], static_cast<std::int16_t>(tx * 16),
                               static_cast<std::int16_t>(ty * 16), kPageOffset[page]);
    }
  }
}

void DrawFrame(Scene& s, bool flip) {
  const int page = s.hidden;
  for (Sprite& sp : s.sprites) EraseSprite(s, sp, page);
  for (Sprite& sp : s.sprites) {
    sp.y += sp.vy;
    if (sp.y + 14 >= 180) sp.y = 0;
    BltPlanar(s.bomb, static_cast<std::int16_t>(sp.x), static_cast<std::int16_t>(sp.y), kPageOffset[page]);
    BltPlanar(s.plate, static_cast<std::int16_t>(sp.x), static_cast<std::int16_t>(sp.y + 4), kPageOffset[page]);
    sp.old_x[page] = sp.x;
    sp.old_y[page] = sp.y;
  }
  if (flip) PageFlip(kPageOffset[page]);
  s.hidden ^= 1;
}

double MicrosPerFrame(pc::Machine& m, Scene& s, int frames, bool flip) {
  (void)m;
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) DrawFrame(s, flip);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 20000;
  pc::Machine m;
  pc::MachineScope scope(m);
  SetModeX();

  Scene s{};
  std::uint16_t storage = kTileStorage;
  for (int i = 0; i < kTiles; ++i) {
    LINEAR_BITMAP* tile = MakeLinear(16, 16, i * 31, false);
    std::uint16_t length = 0;
    s.tiles[i] = LinearToVideoMemory(tile, storage, &length);
    storage = static_cast<std::uint16_t>(storage + length);
    std::free(tile);
  }
  LINEAR_BITMAP* bomb = MakeLinear(7, 14, 3, true);
  LINEAR_BITMAP* plate = MakeLinear(7, 5, 9, true);
  s.bomb = LinearToPlanar(bomb);
  s.plate = LinearToPlanar(plate);
  std::free(bomb);
  std::free(plate);
  for (int i = 0; i < kSprites; ++i) {
    Sprite& sp = s.sprites[i];
    sp.x = 4 + i * 17;
    sp.y = (i * 23) % 160;
    sp.vy = 1 + i % 2;
    for (int p = 0; p < 2; ++p) {
      sp.old_x[p] = sp.x;
      sp.old_y[p] = sp.y;
    }
  }

  // Warm up, then measure drawing alone and drawing with the flip.
  MicrosPerFrame(m, s, frames / 10 + 1, false);
  const double draw = MicrosPerFrame(m, s, frames, false);
  const pc::Nanos v0 = m.now();
  const double with_flip = MicrosPerFrame(m, s, frames, true);
  const double virtual_ms = static_cast<double>(m.now() - v0) / pc::kNanosPerMilli / frames;

  std::printf("bench_blit_frame: %d frames, 18 sprites (72 tile erases max, 36 planar blits) per frame\n", frames);
  std::printf("  drawing only:        %8.2f us host time per frame\n", draw);
  std::printf("  drawing + PageFlip:  %8.2f us host time per frame (%.3f ms virtual per frame)\n", with_flip,
              virtual_ms);
  std::printf("  goal:                   50.00 us per frame\n");
  for (int i = 0; i < kTiles; ++i) farfree(s.tiles[i]);
  farfree(s.bomb);
  farfree(s.plate);
  return 0;
}
