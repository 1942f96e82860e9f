#include "core/STATS.h"

#include <cstring>

#include "formats/history_line.h"

namespace brelk {

GAME_STATS Stats;
BOOL InPlay = FALSE;
std::int16_t StalledRetraces = 0;

namespace {

void addone(std::int32_t* Count) {
  if (*Count < kLargestCount) *Count += 1;
}

KEY_TALLY* tally(char Char) {
  const int Code = static_cast<unsigned char>(Char);
  return Code >= 33 && Code <= 126 ? &Stats.keys[Code] : nullptr;
}

// The time of play in the playfield's dot clocks.
std::int64_t playclocks(const GAME_STATS* S) { return static_cast<std::int64_t>(S->retraces) * kClocksPerFrame; }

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
    if (T) addone(&T->hits);
    addone(&Stats.hits);
  } else if (T) {
    addone(&T->wrong);
    addone(&Stats.wrong);
  }
}

void countlost(char Char) {
  if (KEY_TALLY* T = tally(Char)) addone(&T->lost);
  addone(&Stats.lost);
}

void countretrace() {
  if (InPlay && StalledRetraces <= kStalledPlay) addone(&Stats.retraces);
}

void countlevel(std::int16_t Level) {
  if (Level > Stats.lastlevel) Stats.lastlevel = Level;
}

BOOL hadplay(const GAME_STATS* S) { return S->retraces > 0; }

long playtenths(const GAME_STATS* S) { return static_cast<long>(formats::play_tenths(playclocks(S), kPixelClockHz)); }

int charsperminute(const GAME_STATS* S) {
  return static_cast<int>(formats::chars_per_minute(S->hits, playclocks(S), kPixelClockHz));
}

int wordsperminute(const GAME_STATS* S) { return static_cast<int>(formats::words_per_minute(charsperminute(S))); }

int accuracypercent(std::int32_t Hits, std::int32_t Wrong) {
  return static_cast<int>(formats::accuracy_percent(Hits, Wrong));
}

}  // namespace brelk
