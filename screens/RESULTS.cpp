#include "screens/RESULTS.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "assets/KEYBOARD.h"
#include "assets/RESULTSART.h"
#include "core/KEYS.h"
#include "core/STATS.h"
#include "core/STATSFILE.h"
#include "formats/keyboard.h"
#include "panel/GAMEPAL.h"
#include "panel/KEYBOARD.h"
#include "screens/BOMBFUNC.h"
#include "vga/BITBLT.h"
#include "vga/VGA.h"

namespace brelk {

using dos::delay;

namespace {

// Text colours of the BIOS palette the mode set loads.
constexpr int kHeadingColour = 14;  // yellow, as the other screens' text
constexpr int kFigureColour = 15;   // white
constexpr int kGoodColour = 10;     // light green  (21, 63, 21)
constexpr int kFairColour = 14;     // yellow       (63, 63, 21)
constexpr int kPoorColour = 12;     // light red    (63, 21, 21)
constexpr int kUnplayedColour = 9;  // light blue   (21, 21, 63), the unlit key's colour
constexpr int kPastGameColour = 9;  // the chart's bars of earlier games
constexpr int kThisGameColour = 14;  // and of this one

// A key's accuracy in whole percent that makes it green, and yellow.
constexpr int kGoodPercent = 95;
constexpr int kFairPercent = 80;

// DAC entries of the plate under the keyboard (the caps' are the art's).
constexpr unsigned char kPlateColor = 204;
constexpr unsigned char kPlateLightColor = 205;
constexpr unsigned char kPlateDarkColor = 206;

constexpr int kFadeMs = 500;
// The fade-in takes 16 steps of two retraces: 31 to 32 frames at 70 a
// second, 443 to 457 ms. Keys are still thrown away for this long after it,
// in slices, so that none typed in the first half second is taken.
constexpr int kSettleMs = 60;
constexpr int kSettleSliceMs = 10;

constexpr int kScreenWidth = 320;

// ---- The keyboard picture ----

// Each picture row: the x of its first key's slot (a key's cap is 7 pixels
// wide, 9 apart) and the y of its caps; its keys are the keyboard's row
// (formats/keyboard). The rows are staggered as in the status panel's
// keyboard and centred on the screen.
struct PICTURE_ROW {
  int X;
  int Y;
};
constexpr PICTURE_ROW kPictureRows[4] = {{96, 68}, {108, 82}, {111, 96}, {114, 110}};
constexpr int kKeyPitch = 9;
constexpr int kPlateLeft = 88, kPlateTop = 64, kPlateRight = 231, kPlateBottom = 127;

// The keys in keyboard order: a letter's capital, or the lower legend with
// the shifted one (formats::KeyboardKey).
using KEY = formats::KeyboardKey;
constexpr int kKeyCount = static_cast<int>(formats::kKeyboardKeys);
const KEY* Keys() { return formats::kKeyboardKeyTable.data(); }

// A key's counts of this game: those of its characters together (a letter's
// small one too, though the game counts letters under the capital).
struct KEY_COUNTS {
  long Hits;
  long Wrong;
  long Lost;
  long Misses() const { return Wrong + Lost; }
  bool Played() const { return Hits + Wrong + Lost > 0; }
  // Hits against hits, wrong keys and bombs lost, in whole percent.
  int Percent() const { return accuracypercent(static_cast<std::int32_t>(Hits), static_cast<std::int32_t>(Misses())); }
};

void AddTally(KEY_COUNTS* Counts, char Char) {
  const int Code = static_cast<unsigned char>(Char);
  if (Code < 33 || Code > 126) return;
  Counts->Hits += Stats.keys[Code].hits;
  Counts->Wrong += Stats.keys[Code].wrong;
  Counts->Lost += Stats.keys[Code].lost;
}

KEY_COUNTS CountsOf(const KEY& K) {
  KEY_COUNTS Counts{};
  AddTally(&Counts, K.legend);
  if (K.shifted != 0) AddTally(&Counts, K.shifted);
  else AddTally(&Counts, static_cast<char>(std::tolower(static_cast<unsigned char>(K.legend))));
  return Counts;
}

int ColourOfPercent(int Percent) {
  return Percent >= kGoodPercent ? kGoodColour : Percent >= kFairPercent ? kFairColour : kPoorColour;
}

void SetEntry(int Index, const unsigned char (&Rgb)[3]) {
  GamePalette[Index][0] = Rgb[0];
  GamePalette[Index][1] = Rgb[1];
  GamePalette[Index][2] = Rgb[2];
}

void CopyEntry(int Index, int From) {
  for (int i = 0; i < 3; ++i) GamePalette[Index][i] = GamePalette[From][i];
}

// The fade-in's target: every legend's entry (its character's code) in the
// colour of its key, the plate's and the caps' entries in theirs.
void ColourKeys() {
  const KEY* Table = Keys();
  for (int i = 0; i < kKeyCount; ++i) {
    const KEY_COUNTS Counts = CountsOf(Table[i]);
    for (char c : {Table[i].legend, Table[i].shifted}) {
      if (c == 0) continue;
      const int Entry = static_cast<unsigned char>(c);
      if (Counts.Played()) CopyEntry(Entry, ColourOfPercent(Counts.Percent()));
      else SetEntry(Entry, kUnlitKey);
    }
  }
  SetEntry(kPlateColor, {50, 50, 50});  // the status panel's grey
  SetEntry(kPlateLightColor, {60, 60, 60});
  SetEntry(kPlateDarkColor, {34, 34, 34});
  SetEntry(kCapTopColor, {24, 24, 32});
  SetEntry(kCapBodyColor, {11, 11, 17});
  SetEntry(kCapShadowColor, {3, 3, 6});
}

unsigned char* Screen() { return MK_FP(kVideoSegment, 0); }

// Pixels x0..x1, y0..y1 (inclusive) in Color.
void FillBox(int x0, int y0, int x1, int y1, unsigned char Color) {
  unsigned char* Base = Screen();
  for (int y = y0; y <= y1; ++y) std::memset(Base + y * kScreenWidth + x0, Color, static_cast<std::size_t>(x1 - x0 + 1));
}

void DrawPlate() {
  FillBox(kPlateLeft, kPlateTop, kPlateRight, kPlateBottom, kPlateColor);
  FillBox(kPlateLeft, kPlateTop, kPlateRight, kPlateTop, kPlateLightColor);
  FillBox(kPlateLeft, kPlateTop, kPlateLeft, kPlateBottom, kPlateLightColor);
  FillBox(kPlateLeft + 1, kPlateBottom, kPlateRight, kPlateBottom, kPlateDarkColor);
  FillBox(kPlateRight, kPlateTop + 1, kPlateRight, kPlateBottom, kPlateDarkColor);
}

void Blt(LINEAR_BITMAP* Bitmap, int x, int y) {
  BltLinear(Bitmap, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), Screen());
}

// The game's own key legends on a cap each: the 11-line rows (shifted over
// unshifted) one line into the cap, the 7-line letter rows three.
void DrawResultsKeyboard() {
  DrawPlate();
  for (const KEY& K : formats::kKeyboardKeyTable) {
    const PICTURE_ROW& Row = kPictureRows[K.row];
    Blt(KEY_CAP, Row.X + 1 + kKeyPitch * K.column, Row.Y);
  }
  const PICTURE_ROW& R1 = kPictureRows[0];
  const PICTURE_ROW& R2 = kPictureRows[1];
  const PICTURE_ROW& R3 = kPictureRows[2];
  const PICTURE_ROW& R4 = kPictureRows[3];
  Blt(Row1Bitmap, R1.X, R1.Y + 1);
  Blt(Row2aBitmap, R2.X, R2.Y + 3);
  Blt(Row2bBitmap, R2.X + 10 * kKeyPitch, R2.Y + 1);
  Blt(Row3aBitmap, R3.X, R3.Y + 3);
  Blt(Row3bBitmap, R3.X + 9 * kKeyPitch, R3.Y + 1);
  Blt(Row4aBitmap, R4.X, R4.Y + 3);
  Blt(Row4bBitmap, R4.X + 7 * kKeyPitch, R4.Y + 1);
}

// ---- Text ----

// Label at Column in the heading colour, Value right-aligned to end at
// Column + 16 in the figures' colour.
void DrawFigure(int Row, int Column, const char* Label, const char* Value) {
  DrawString(Label, Row, Column, kHeadingColour);
  DrawString(Value, Row, Column + 17 - static_cast<int>(std::strlen(Value)), kFigureColour);
}

// Under a minute with tenths ("42.5 s"), else minutes and seconds ("3:07").
void FormatTime(long Tenths, char* Out, std::size_t Size) {
  if (Tenths < 600) {
    std::snprintf(Out, Size, "%ld.%ld s", Tenths / 10, Tenths % 10);
  } else {
    const long Seconds = Tenths / 10;
    std::snprintf(Out, Size, "%ld:%02ld", Seconds / 60, Seconds % 60);
  }
}

void DrawFigures() {
  constexpr int kLeft = 2, kRight = 21;
  char Value[32];
  std::snprintf(Value, sizeof Value, "%d", charsperminute(&Stats));
  DrawFigure(3, kLeft, "Chars/minute", Value);
  std::snprintf(Value, sizeof Value, "%d", wordsperminute(&Stats));
  DrawFigure(3, kRight, "Words/minute", Value);
  std::snprintf(Value, sizeof Value, "%d%%", accuracypercent(Stats.hits, Stats.wrong));
  DrawFigure(4, kLeft, "Accuracy", Value);
  FormatTime(playtenths(&Stats), Value, sizeof Value);
  DrawFigure(4, kRight, "Time", Value);
  std::snprintf(Value, sizeof Value, "%ld", static_cast<long>(Stats.hits));
  DrawFigure(5, kLeft, "Hits", Value);
  std::snprintf(Value, sizeof Value, "%ld", static_cast<long>(Stats.wrong));
  DrawFigure(5, kRight, "Wrong keys", Value);
  std::snprintf(Value, sizeof Value, "%ld", static_cast<long>(Stats.lost));
  DrawFigure(6, kLeft, "Bombs lost", Value);
  if (Stats.firstlevel == 0) {
    // A practice round: no level of the script.
    DrawFigure(6, kRight, "Practice", "round");
  } else if (Stats.firstlevel == Stats.lastlevel) {
    std::snprintf(Value, sizeof Value, "%d", Stats.firstlevel);
    DrawFigure(6, kRight, "Level", Value);
  } else {
    std::snprintf(Value, sizeof Value, "%d-%d", Stats.firstlevel, Stats.lastlevel);
    DrawFigure(6, kRight, "Levels", Value);
  }
}

// What the key colours mean, each part in its colour.
void DrawKeyLegend() {
  struct PART {
    const char* Text;
    int Colour;
  };
  const PART Parts[] = {{"95%+", kGoodColour},
                        {"80%+", kFairColour},
                        {"under 80%", kPoorColour},
                        {"not played", kUnplayedColour}};
  constexpr int kGap = 3;
  int Length = 0;
  for (const PART& P : Parts) Length += static_cast<int>(std::strlen(P.Text)) + kGap;
  int Column = (40 - (Length - kGap)) / 2;
  for (const PART& P : Parts) {
    DrawString(P.Text, 16, Column, P.Colour);
    Column += static_cast<int>(std::strlen(P.Text)) + kGap;
  }
}

// The three played keys with the lowest accuracy that were missed at all
// (a wrong key or a bomb lost), ties to the one with more bombs lost, then
// to the first in keyboard order; each with its accuracy in its colour and
// its bombs lost.
void DrawPractice() {
  constexpr int kColumn = 1, kHeadingRow = 18, kFirstRow = 19, kShown = 3;
  DrawString("Keys to practise", kHeadingRow, kColumn, kHeadingColour);
  const KEY* Table = Keys();
  int Order[kKeyCount];
  KEY_COUNTS Counts[kKeyCount];
  int Missed = 0;
  bool AnyPlayed = false;
  for (int i = 0; i < kKeyCount; ++i) {
    Counts[i] = CountsOf(Table[i]);
    AnyPlayed = AnyPlayed || Counts[i].Played();
    if (Counts[i].Misses() > 0) Order[Missed++] = i;
  }
  std::sort(Order, Order + Missed, [&](int a, int b) {
    if (Counts[a].Percent() != Counts[b].Percent()) return Counts[a].Percent() < Counts[b].Percent();
    if (Counts[a].Lost != Counts[b].Lost) return Counts[a].Lost > Counts[b].Lost;
    return a < b;
  });
  if (Missed == 0) {
    DrawString(AnyPlayed ? "All keys spot on!" : "No keys played.", kFirstRow, kColumn, kGoodColour);
    return;
  }
  for (int n = 0; n < Missed && n < kShown; ++n) {
    const KEY& K = Table[Order[n]];
    const KEY_COUNTS& C = Counts[Order[n]];
    const int Colour = ColourOfPercent(C.Percent());
    // A row between two keys, so that one key's legend (the tail of ';')
    // never seems to run into the next (an 'S' read as '$').
    const int Row = kFirstRow + 2 * n;
    const char Name[3] = {K.legend, K.shifted, '\0'};
    char Text[32];
    DrawString(Name, Row, kColumn, Colour);
    std::snprintf(Text, sizeof Text, "%3d%%", C.Percent());
    DrawString(Text, Row, kColumn + 3, Colour);
    if (C.Lost > 0) {
      std::snprintf(Text, sizeof Text, "%ld lost", C.Lost);
      DrawString(Text, Row, kColumn + 9, kFigureColour);
    }
  }
}

// The characters per minute of the last games, oldest first, as bars on a
// black box over rows 19..22 of columns 21..38, scaled to the largest; this
// game's bar, the last, in yellow, and its value under the box.
void DrawChart() {
  constexpr int kColumn = 21, kHeadingRow = 18, kValueRow = 23;
  constexpr int kLeft = kColumn * 8, kRight = 38 * 8 + 7, kTop = 19 * 8, kBaseline = 22 * 8 + 7;
  constexpr int kBarHeight = 30, kBarWidth = 10, kBarPitch = 14;
  DrawString("Chars/min by game", kHeadingRow, kColumn, kHeadingColour);

  int Count = RecentGames;
  const int* Values = RecentCpm;
  int ThisGame[1] = {charsperminute(&Stats)};
  if (Count < 1) {  // no history read: this game alone
    Values = ThisGame;
    Count = 1;
  }
  if (Count > kRecentGames) Count = kRecentGames;
  int Largest = 0;
  for (int i = 0; i < Count; ++i) Largest = std::max(Largest, Values[i]);

  FillBox(kLeft, kTop, kRight, kBaseline, 0);
  FillBox(kLeft, kBaseline, kRight, kBaseline, kPlateColor);
  for (int i = 0; i < Count; ++i) {
    const int Height = BarHeight(Values[i], Largest, kBarHeight);
    if (Height == 0) continue;
    const int x = kLeft + 2 + kBarPitch * i;
    const unsigned char Colour = static_cast<unsigned char>(i == Count - 1 ? kThisGameColour : kPastGameColour);
    FillBox(x, kBaseline - Height, x + kBarWidth - 1, kBaseline - 1, Colour);
  }
  char Text[32];
  std::snprintf(Text, sizeof Text, "This game: %d", Values[Count - 1]);
  DrawString(Text, kValueRow, kColumn, kThisGameColour);
}

}  // namespace

int BarHeight(int Value, int Largest, int Tallest) {
  if (Value <= 0 || Largest <= 0) return 0;
  if (Value > Largest) Value = Largest;
  // In 64 bits: a figure read from the file may be as large as
  // formats::kLargestFigure, and that many times the tallest bar is beyond
  // an int.
  const std::int64_t Height = (std::int64_t{Value} * Tallest + Largest / 2) / Largest;
  return Height > 0 ? static_cast<int>(Height) : 1;
}

namespace {

void DiscardWaitingKeys() {
  while (TakeWaitingKey()) {
  }
}

}  // namespace

int ShowResults() {
  SetMode13h();
  draw_mode13_tiles();
  BlackOutNewScreen();
  ColourKeys();
  CenterString("*** How You Typed ***", 1, kHeadingColour);
  DrawFigures();
  DrawResultsKeyboard();
  DrawKeyLegend();
  DrawPractice();
  DrawChart();

  // A player still typing the game's last keys must not skip the screen:
  // what is waiting when the fade-in ends, and what comes a little after
  // it, is thrown away.
  FadeIn(kFadeMs);
  for (int Waited = 0; Waited < kSettleMs; Waited += kSettleSliceMs) {
    DiscardWaitingKeys();
    delay(kSettleSliceMs);
  }
  DiscardWaitingKeys();
  // Only Enter (a practice round) and Space or Esc (go on) answer: a player
  // still typing letters lands nowhere, and no bomb carries Space or Enter.
  CenterString("Enter: practise   Space or Esc: go on", 24, kFigureColour);
  int Answer;
  do {
    Answer = GetWholeKey();
  } while (Answer != kEnter && Answer != kSpace && Answer != kEscape);
  FadeOut(kFadeMs);
  return Answer;
}

}  // namespace brelk
