#include "core/WAVES.h"

#include "core/KEYS.h"
#include "core/LETTERS.h"
#include "core/SPRITES.h"
#include "pc/runtime.h"

namespace brelk {

using dos::rand;

namespace {

// floor(rand() x n / 32768), in 32-bit arithmetic.
std::int16_t Random(long n) { return static_cast<std::int16_t>(static_cast<long>(rand()) * n / 32768L); }

// Deals the character at `current` into slot i and moves `current` on.
void Deal(int i) {
  const char ch = current->ch;
  // Needs y[i] set already, as it picks the plate's colour; the caller frees the old plate.
  PlanarLetterBitmap[i] = DrawCharBomb(ch, y[i]);
  letters[i].active = 5;
  letters[i].ch = ch;
  erasebomb[i] = 0;
  current = current->next;
  waiting -= 1;
}

// A wave's places: every slot at a random x, a little above the playfield,
// falling at the sprite speed, with nothing of it on either page yet.
void PlaceWave() {
  for (int i = 0; i < kSlots; ++i) {
    x[i] = Random(313);
    y[i] = static_cast<std::int16_t>(-Random(14));
    vy[i] = v;
    Erase[i][0] = FALSE;
    Erase[i][1] = FALSE;
  }
}

// A free slot's new bomb: an even y a little above the playfield, drawn
// before its x (a refill's ranges are not the first wave's), the old plate
// released, the next character dealt.
void Refill(int i) {
  y[i] = static_cast<std::int16_t>(-Random(14));
  if (y[i] % 2 != 0) y[i] += 1;
  x[i] = static_cast<std::int16_t>(Random(310) + 1);
  farfree(PlanarLetterBitmap[i]);
  vy[i] = v;
  Deal(i);
}

}  // namespace

void dealwave(BOOL FreePlates) {
  PlaceWave();
  for (int i = 0; i < kSlots; ++i) {
    if (FreePlates) farfree(PlanarLetterBitmap[i]);
    Deal(i);
  }
}

void dealpracticewave(int Most) {
  PlaceWave();
  for (int i = 0; i < kSlots; ++i) {
    farfree(PlanarLetterBitmap[i]);
    PlanarLetterBitmap[i] = nullptr;
    letters[i].active = 0;
    erasebomb[i] = 0;
    if (i < Most && waiting > 0) Deal(i);
  }
}

void addpracticesprites(int Most) {
  int Live = 0;
  for (const LETTER& Slot : letters)
    if (Slot.active == 5) Live += 1;
  for (int i = 0; i < kSlots && waiting > 0 && Live < Most; ++i) {
    if (letters[i].active > 0) continue;
    Refill(i);
    Live += 1;
  }
}

void reloadarray() {
  dealwave(TRUE);
  num_done = 0;
  AllGreen = TRUE;
}

void AddSprites() {
  for (int i = 0; i < kSlots && waiting > 0; ++i) {
    if (letters[i].active > 0) continue;
    Refill(i);
    num_done -= 1;
  }
}

void notactive(LETTER* slots) {
  for (int i = 0; i < kSlots; ++i) slots[i].active = 0;
}

void movebombs() {
  for (int i = 0; i < kSlots; ++i) {
    if (!Erase[i][HiddenPage]) continue;
    y[i] = static_cast<std::int16_t>(y[i] + vy[i]);
    // At speed 2, y 164 becomes 166, is in the ground zone and steps on to 168.
    if (y[i] < 0 || y[i] + 14 >= 180) {
      y[i] = static_cast<std::int16_t>(y[i] + vy[i]);
      if (y[i] > 4 && letters[i].active == 5 && erasebomb[i] == 0) groundhit(i);
    }
  }
}

}  // namespace brelk
