/*
 * Tallies a game's keys, lost bombs and play time in Stats and works out speed and accuracy from
 * such counts. resetstats starts a game; the count functions then add to it, time only while
 * InPlay is set. The figures are computed on demand and change nothing.
 */
#include "core/STATS.h"

#include <cstring>

namespace brelk {

GAME_STATS Stats;
BOOL InPlay = FALSE;
std::int16_t StalledRetraces = 0;

const char kKeyboardOrder[] =
    "`~1!2@3#4$5%6^7&8*9(0)-_=+"
    "QWERTYUIOP[{]}\\|"
    "ASDFGHJKL;:'\""
    "ZXCVBNM,<.>/?";

namespace {

// The unsigned cast keeps codes above 127 from becoming a negative index; they get no tally.
KEY_TALLY* tally(char Char) {
  const int Code = static_cast<unsigned char>(Char);
  return Code >= 33 && Code <= 126 ? &Stats.keys[Code] : nullptr;
}

// Rounds N / D to the nearest whole number, halves up (N, D >= 0, D > 0).
long rounded(long long N, long long D) { return static_cast<long>((2 * N + D) / (2 * D)); }

}  // namespace

void resetstats(std::int16_t FromLevel) {
  std::memset(&Stats, 0, sizeof Stats);
  Stats.firstlevel = Stats.lastlevel = FromLevel;
  InPlay = FALSE;
  StalledRetraces = 0;
}

void countkey(char Char, BOOL Hit) {
  KEY_TALLY* T = tally(Char);
  if (Hit) {
    // A hit counts whatever the character (a bomb carries only the script's).
    if (T) T->hits += 1;
    Stats.hits += 1;
  } else if (T) {
    T->wrong += 1;
    Stats.wrong += 1;
  }
}

void countlost(char Char) {
  if (KEY_TALLY* T = tally(Char)) T->lost += 1;
  Stats.lost += 1;
}

// Up to six stalled retraces still count; from the seventh on the time stands still.
void countretrace() {
  if (InPlay && StalledRetraces <= kStalledPlay) Stats.retraces += 1;
}

void countlevel(std::int16_t Level) {
  if (Level > Stats.lastlevel) Stats.lastlevel = Level;
}

BOOL hadplay(const GAME_STATS* S) { return S->retraces > 0; }

// Widened first: 512 retraces x 420000 x 10 would already overflow 32 bits.
long playtenths(const GAME_STATS* S) { return rounded(static_cast<long long>(S->retraces) * kClocksPerFrame * 10, kPixelClockHz); }

int charsperminute(const GAME_STATS* S) {
  if (S->retraces <= 0) return 0;
  // hits / (retraces * clocks / clock rate) * 60
  return static_cast<int>(rounded(static_cast<long long>(S->hits) * kPixelClockHz * 60,
                                  static_cast<long long>(S->retraces) * kClocksPerFrame));
}

int wordsperminute(const GAME_STATS* S) { return static_cast<int>(rounded(charsperminute(S), 5)); }

// Rounding can hide a slip: 199 hits and 1 wrong key make 99.5, returned as 100.
int accuracypercent(std::int32_t Hits, std::int32_t Wrong) {
  if (Hits + Wrong <= 0) return 100;
  return static_cast<int>(rounded(100LL * Hits, static_cast<long long>(Hits) + Wrong));
}

}  // namespace brelk
