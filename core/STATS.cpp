#include "core/STATS.h"

#include <algorithm>
#include <cstring>

#include "formats/history_line.h"
#include "formats/keyboard.h"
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

// The unsigned cast keeps codes above 127 from becoming a negative index; they get no tally.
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

void countkey(char Char, BOOL Hit, char Meant) {
  KEY_TALLY* T = tally(Char);
  if (Hit) {
    // A hit counts whatever the character (a bomb carries only the script's).
    if (T) addone(&T->hits);
    addone(&Stats.hits);
  } else if (T) {
    KEY_TALLY* M = Meant != 0 ? tally(Meant) : nullptr;
    if (M) addone(&M->meant);
    else addone(&T->wrong);
    addone(&Stats.wrong);
  }
}

namespace {

// Where a key stands: its row, and the middle of its cap across the row in
// quarters of a key's width. The rows begin as a keyboard's do, each
// further right than the one above it (the Tab, Caps Lock and Shift keys
// before them): by 6, 7 and 9 quarters.
struct KEY_PLACE {
  int Row;
  int Middle;
};
constexpr int kRowStart[4] = {0, 6, 7, 9};

bool placeof(char Char, KEY_PLACE* Place) {
  if (Char >= 'a' && Char <= 'z') Char = static_cast<char>(Char - 32);
  for (const formats::KeyboardKey& K : formats::kKeyboardKeyTable) {
    if (K.legend != Char && (K.shifted == 0 || K.shifted != Char)) continue;
    Place->Row = K.row;
    Place->Middle = kRowStart[K.row] + 4 * K.column + 2;
    return true;
  }
  return false;
}

}  // namespace

BOOL nextkeys(char Pressed, char Target) {
  KEY_PLACE A, B;
  if (!placeof(Pressed, &A) || !placeof(Target, &B)) return FALSE;
  const int Rows = A.Row > B.Row ? A.Row - B.Row : B.Row - A.Row;
  const int Across = A.Middle > B.Middle ? A.Middle - B.Middle : B.Middle - A.Middle;
  // Side by side in a row are a key apart (or on one key); keys of rows
  // above or below touch while their caps overlap, less than a key apart.
  if (Rows == 0) return Across <= 4 ? TRUE : FALSE;
  return Rows == 1 && Across < 4 ? TRUE : FALSE;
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

BOOL hadplay(const GAME_STATS* S) { return S->hits > 0 || S->wrong > 0 ? TRUE : FALSE; }

long playtenths(const GAME_STATS* S) { return static_cast<long>(formats::play_tenths(playclocks(S), kPixelClockHz)); }

int charsperminute(const GAME_STATS* S) {
  return static_cast<int>(formats::chars_per_minute(S->hits, playclocks(S), kPixelClockHz));
}

int wordsperminute(const GAME_STATS* S) { return static_cast<int>(formats::words_per_minute(charsperminute(S))); }

int accuracypercent(long long Hits, long long Misses) {
  return static_cast<int>(formats::accuracy_percent(Hits, Misses));
}

int gameaccuracy(const GAME_STATS* S) { return accuracypercent(S->hits, static_cast<long long>(S->wrong) + S->lost); }

}  // namespace brelk
