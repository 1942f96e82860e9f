#include "core/STATS.h"

#include <algorithm>
#include <cstring>

#include "formats/history_line.h"
#include "vga/SETMODEX.h"

namespace brelk {

GAME_STATS Stats;
BOOL InPlay = FALSE;
std::int16_t StalledRetraces = 0;

namespace {

// Retraces of the standstill going on, held back from the time of play.
std::int32_t HeldRetraces = 0;

// The horizontal total of the BIOS's mode 13h (CRT controller register 0),
// which SetModeX leaves as it is: 100 characters of 8 dots a line.
constexpr int kMode13hHorizontalTotal = 0x5F;

void addone(std::int32_t* Count) {
  if (*Count < kLargestCount) *Count += 1;
}

KEY_TALLY* tally(char Char) {
  const int Code = static_cast<unsigned char>(Char);
  return Code >= 33 && Code <= 126 ? &Stats.keys[Code] : nullptr;
}

// The time of play in the playfield's dot clocks.
std::int64_t playclocks(const GAME_STATS* S) { return static_cast<std::int64_t>(S->retraces) * frameclocks(); }

}  // namespace

long frameclocks() {
  int HorizontalTotal = kMode13hHorizontalTotal, VerticalTotal = 0, Overflow = 0;
  for (std::size_t i = 0; i + 1 < sizeof ModeXParams; i += 2) {
    const int Value = ModeXParams[i + 1];
    switch (ModeXParams[i]) {
      case 0x00: HorizontalTotal = Value; break;
      case 0x06: VerticalTotal = Value; break;
      case 0x07: Overflow = Value; break;
      default: break;
    }
  }
  // Bits 8 and 9 of the vertical total are bits 0 and 5 of the overflow
  // register; the registers hold the totals less 5 characters and 2 lines.
  VerticalTotal |= (Overflow & 0x01) << 8 | (Overflow & 0x20) << 4;
  return (HorizontalTotal + 5) * 8L * (VerticalTotal + 2);
}

void resetstats(std::int16_t FromLevel) {
  std::memset(&Stats, 0, sizeof Stats);
  Stats.firstlevel = Stats.lastlevel = FromLevel;
  InPlay = FALSE;
  StalledRetraces = 0;
  HeldRetraces = 0;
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
  if (StalledRetraces > 0) {
    // The frame is late: held back until the loop goes on.
    if (InPlay) addone(&HeldRetraces);
    return;
  }
  // A flip, or a retrace the frame skip waits out: the frame loop goes on.
  if (HeldRetraces <= kStalledPlay)
    Stats.retraces = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Stats.retraces} + HeldRetraces, kLargestCount));
  HeldRetraces = 0;
  if (InPlay) addone(&Stats.retraces);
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
