#include "core/KEYS.h"

#include "core/COLORS.h"
#include "core/SOUNDS.h"
#include "core/STATS.h"
#include "panel/READOUTS.h"
#include "panel/SHIELDS.h"

namespace brelk {

using dos::nosound;

KEY_CODE Key;
std::int16_t hit = -1;
std::int16_t num_bombs = kSlots;

namespace {

// The character of the bomb a wrong press of `Pressed` was most likely meant
// for: of the live bombs carrying a character on a key next to it, the
// lowest (the nearest the ground, the one most pressing; ties: the lowest
// slot); 0 when none falls. Native code: it costs the PC no time.
char meantfor(char Pressed) {
  char Meant = 0;
  std::int16_t Lowest = -32768;
  for (int i = 0; i < kSlots; ++i) {
    if (letters[i].active != 5 || y[i] <= Lowest || !nextkeys(Pressed, letters[i].ch)) continue;
    Lowest = y[i];
    Meant = letters[i].ch;
  }
  return Meant;
}

}  // namespace

KEY_CODE keycode() {
  REGS regs;
  regs.x = {};
  regs.h.ah = 0x00;
  int86(0x16, &regs, &regs);
  return KEY_CODE{regs.h.ah, regs.h.al};
}

void check_hits() {
  Key = keycode();
  key = static_cast<char>(Key.ascii);
  if (Key.ascii == 0) changesettings(Key.scan);
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 32);
  // Control characters (Escape, Enter), function keys and codes from 128 up
  // destroy nothing; they stay in `key` for the game loop.
  if (static_cast<signed char>(key) < 32) return;

  hit = findlowest(key, y, x, num_bombs);
  if (InPlay) countkey(key, hit != -1, hit == -1 ? meantfor(key) : 0);
  if (hit == -1) return;
  letters[hit].active = 4;
  tempflag = changehighcharcolor(letters[hit].ch);
  colorflag = static_cast<std::int16_t>(colorflag + tempflag);
  score += static_cast<std::int16_t>(4 * (180 - y[hit]));
  DrawScore(score);
  kills += 1;
  DrawKills(kills);
  if (SoundOn && Sounds < 32) Sounds = kHitSound;
}

std::int16_t findlowest(char key, std::int16_t* y, std::int16_t* x, std::int16_t MAX) {
  (void)x;  // the target is chosen by height alone
  std::int16_t found = -1;
  std::int16_t high = -1;
  for (std::int16_t i = 0; i < MAX; ++i) {
    if (letters[i].ch == key && letters[i].active == 5 && y[i] > high) {
      high = y[i];
      found = i;
    }
  }
  return found;
}

void changesettings(unsigned char scan) {
  switch (scan) {
    case kF1:
      SoundOn = SoundOn ? FALSE : TRUE;
      // playframe stops calling PlaySounds once SoundOn is off, so a note already sounding has to
      // be silenced here.
      if (!SoundOn) nosound();
      break;
    case kF2: v = v == 1 ? 2 : 1; break;
    case kF3:
      if (frame_skip < 3) frame_skip += 1;
      break;
    case kF4:
      if (frame_skip > 0) frame_skip -= 1;
      break;
    case kF5: ShowLetters = ShowLetters ? FALSE : TRUE; break;
    default: break;
  }
}

void groundhit(int i) {
  if (InPlay) countlost(letters[i].ch);
  letters[i].active = 4;
  tempflag = changehighcharcolor(letters[i].ch);
  colorflag = static_cast<std::int16_t>(colorflag + tempflag);
  shields -= 1;
  killed += 1;
  // shields is already lowered: going from 10 to 9 deletes stripe 9, from 12 to 11 deletes none,
  // and from 0 to -1 deletes none and ends the game.
  if (shields >= 0 && shields <= 10) deleteshield(shields);
  if (shields >= 0 && !GameOver) DrawShieldsLeft(shields);
  else GameOver = TRUE;
  if (SoundOn) Sounds = GameOver ? kGameOverSound : kShieldSound;
}

}  // namespace brelk
