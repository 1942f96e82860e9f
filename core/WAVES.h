// Bomb waves: the level's characters dealt into the 18 slots (a first wave of
// 18 at once, then refills once five explosions have ended), and the motion
// of the bombs down the playfield, one step per frame.
#pragma once

#include "core/GAMEVARS.h"

namespace brelk {

// Deals the first wave of a level into all 18 slots from `current`: random
// x 0..312 and y -13..0 (x drawn before y, slot by slot), speed v, a green
// plate each. The caller has set waiting to 98 and placed `current`.
// `FreePlates`: whether the slots' previous plates are freed (not at the
// start of a game, when there are none).
void dealwave(BOOL FreePlates);
// The first wave of a continued or repeated level; also resets num_done and
// AllGreen.
void reloadarray();
// Refills every free slot, in slot order, while characters are waiting: y
// even in -12..0 drawn before x 1..310.
void AddSprites();
// A practice round's first wave: the same positions drawn for all 18 slots,
// characters dealt into the first `Most` of them; the others are free.
void dealpracticewave(int Most);
// A practice round's refill: while characters are waiting and fewer than
// `Most` live bombs fall, the next character goes into the lowest free slot
// (y even in -12..0 drawn before x 1..310, as a refill's).
void addpracticesprites(int Most);
// Frees every slot at once (active 0).
void notactive(LETTER* slots);
// The motion step: every slot drawn on the hidden page and not erased since
// moves by its speed, twice while above the top edge or in the ground zone;
// a live bomb that has reached the ground explodes there (groundhit).
void movebombs();

}  // namespace brelk
