// Key handling during play: a typed character destroys the lowest live bomb
// that carries it and scores by the bomb's height; F1..F5 change settings on
// the fly; other keys are only remembered in `key`. Also the ground hit: a
// bomb that reaches the ground costs a shield, and the last one the game.
#pragma once

#include <cstdint>

#include "core/GAMEVARS.h"

namespace brelk {

struct KEY_CODE {
  unsigned char scan;
  unsigned char ascii;  // 0 for function and cursor keys
};

extern KEY_CODE Key;           // the last key read
extern std::int16_t hit;       // the slot chosen for the last key, or -1
extern std::int16_t num_bombs; // slots searched for a target (18)

// The function keys' scan codes.
inline constexpr unsigned char kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63;
// The characters of the keys that menus, prompts and name entry answer to.
inline constexpr unsigned char kBackspace = 8, kTab = 9, kEnter = 13, kEscape = 27, kSpace = 32;

// Reads one key through the BIOS (int 16h, AH = 0); called only when a key is waiting.
KEY_CODE keycode();
// Handles one waiting key.
void check_hits();
// The slot of the live bomb carrying `key` with the largest y (ties: the
// lowest slot; y above -1 only), or -1.
std::int16_t findlowest(char key, std::int16_t* y, std::int16_t* x, std::int16_t MAX);
// F1 sound, F2 sprite speed, F3 slower, F4 faster, F5 keyboard colours.
void changesettings(unsigned char scan);
// Slot i's live bomb has reached the ground: it explodes, a shield is lost
// or, with none left, the game.
void groundhit(int i);

}  // namespace brelk
