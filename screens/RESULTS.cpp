#include "screens/RESULTS.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "assets/KEYBOARD.h"
#include "assets/RESULTSART.h"
#include "core/GAMEVARS.h"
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

BOOL ResultsNameNext = FALSE;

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
constexpr PICTURE_ROW kPictureRows[4] = {{96, 64}, {108, 78}, {111, 92}, {114, 106}};
constexpr int kKeyPitch = 9;
// The plate, four lines clear of the figures above it and of the text row
// under it.
constexpr int kPlateLeft = 88, kPlateTop = 60, kPlateRight = 231, kPlateBottom = 123;
constexpr int kCapWidth = 7, kCapHeight = 13;

// The keys in keyboard order: a letter's capital, or the lower legend with
// the shifted one (formats::KeyboardKey).
using KEY = formats::KeyboardKey;
constexpr int kKeyCount = static_cast<int>(formats::kKeyboardKeys);
const KEY* Keys() { return formats::kKeyboardKeyTable.data(); }

// A key's counts of this game: those of its characters together (a letter's
// small one too, though the game counts letters under the capital).
struct KEY_COUNTS {
  long Hits;
  long Wrong;  // strays: presses of it meant for no bomb
  long Lost;
  long Meant;  // presses near it while its bomb fell
  // Its misses: the bombs it lost and the presses meant for it.
  long Misses() const { return Lost + Meant; }
  // The player met it: bombs carried it (hit or lost, or one fell while a
  // press was meant for it, which the game may have ended before it was
  // hit or lost).
  bool Met() const { return Hits + Lost + Meant > 0; }
  // Hits against hits and misses, in whole percent, rounded down.
  int Percent() const { return accuracypercent(Hits, Misses()); }
};

void AddTally(KEY_COUNTS* Counts, char Char) {
  const int Code = static_cast<unsigned char>(Char);
  if (Code < 33 || Code > 126) return;
  Counts->Hits += Stats.keys[Code].hits;
  Counts->Wrong += Stats.keys[Code].wrong;
  Counts->Lost += Stats.keys[Code].lost;
  Counts->Meant += Stats.keys[Code].meant;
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
      if (Counts.Met()) CopyEntry(Entry, ColourOfPercent(Counts.Percent()));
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

// A frame in white around the cap at x, y (its corners left round): the
// mark of a key under kFairPercent, which does not rest on telling red from
// green.
void DrawCapFrame(int x, int y) {
  constexpr unsigned char kFrame = kFigureColour;
  FillBox(x + 1, y, x + kCapWidth - 2, y, kFrame);
  FillBox(x + 1, y + kCapHeight - 1, x + kCapWidth - 2, y + kCapHeight - 1, kFrame);
  FillBox(x, y + 1, x, y + kCapHeight - 2, kFrame);
  FillBox(x + kCapWidth - 1, y + 1, x + kCapWidth - 1, y + kCapHeight - 2, kFrame);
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
    const int x = Row.X + 1 + kKeyPitch * K.column;
    Blt(KEY_CAP, x, Row.Y);
    const KEY_COUNTS Counts = CountsOf(K);
    if (Counts.Met() && Counts.Percent() < kFairPercent) DrawCapFrame(x, Row.Y);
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
  std::snprintf(Value, sizeof Value, "%d%%", gameaccuracy(&Stats));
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

// What the key colours mean, each part in its colour, in the margin left of
// the keyboard; under 80 % with the frame its keys have.
void DrawKeyLegend() {
  struct PART {
    const char* Text;
    int Colour;
  };
  const PART Parts[] = {{"95%+", kGoodColour}, {"80%+", kFairColour}, {"<80%", kPoorColour}, {"no bomb", kUnplayedColour}};
  constexpr int kColumn = 3, kFirstRow = 8;
  for (int i = 0; i < 4; ++i) {
    const int Row = kFirstRow + 2 * i;
    DrawString(Parts[i].Text, Row, kColumn, Parts[i].Colour);
    if (i == 2) {
      // A cap of the key map after it, framed as its keys are.
      const int x = (kColumn + 4) * 8 + 4, y = Row * 8 - 3;
      Blt(KEY_CAP, x, y);
      DrawCapFrame(x, y);
    }
  }
}

// Keys the player pressed while no bomb near them fell, the most first (ties:
// keyboard order), in the margin right of the keyboard: not keys to
// practise, since no bomb asked for them. A row between two, as the font's
// rows touch: the tail of ';' over an 'S' would read as '$'.
void DrawStrays() {
  constexpr int kColumn = 31, kHeadingRow = 8, kFirstRow = 10, kRowPitch = 2, kShown = 3;
  const KEY* Table = Keys();
  int Order[kKeyCount];
  KEY_COUNTS Counts[kKeyCount];
  int Strays = 0;
  for (int i = 0; i < kKeyCount; ++i) {
    Counts[i] = CountsOf(Table[i]);
    if (Counts[i].Wrong > 0) Order[Strays++] = i;
  }
  if (Strays == 0) return;
  std::stable_sort(Order, Order + Strays, [&](int a, int b) { return Counts[a].Wrong > Counts[b].Wrong; });
  DrawString("Strays", kHeadingRow, kColumn, kHeadingColour);
  for (int n = 0; n < Strays && n < kShown; ++n) {
    const KEY& K = Table[Order[n]];
    char Text[16];
    std::snprintf(Text, sizeof Text, "%c%c %ld", K.legend, K.shifted ? K.shifted : ' ', Counts[Order[n]].Wrong);
    DrawString(Text, kFirstRow + kRowPitch * n, kColumn, kFigureColour);
  }
}

// The three keys the player met (bombs carried them) that were missed (a
// bomb lost, or a press meant for one of their bombs), the most missed for
// their chances first, then the most misses, then keyboard order; each with
// its accuracy in its colour and its misses.
void DrawPractice() {
  constexpr int kColumn = 1, kHeadingRow = 16, kFirstRow = 18, kShown = 3;
  DrawString("Keys to practise", kHeadingRow, kColumn, kHeadingColour);
  const KEY* Table = Keys();
  int Order[kKeyCount];
  KEY_COUNTS Counts[kKeyCount];
  int Missed = 0;
  bool AnyMet = false;
  for (int i = 0; i < kKeyCount; ++i) {
    Counts[i] = CountsOf(Table[i]);
    AnyMet = AnyMet || Counts[i].Met();
    if (Counts[i].Met() && Counts[i].Misses() > 0) Order[Missed++] = i;
  }
  std::stable_sort(Order, Order + Missed, [&](int a, int b) {
    // Misses over chances (hits and misses), the larger first, compared
    // as products of whole counts.
    const long long Left = static_cast<long long>(Counts[a].Misses()) * (Counts[b].Hits + Counts[b].Misses());
    const long long Right = static_cast<long long>(Counts[b].Misses()) * (Counts[a].Hits + Counts[a].Misses());
    if (Left != Right) return Left > Right;
    return Counts[a].Misses() > Counts[b].Misses();
  });
  if (Missed == 0) {
    DrawString(AnyMet ? "All keys spot on!" : "No bombs met.", kFirstRow, kColumn, kGoodColour);
    return;
  }
  for (int n = 0; n < Missed && n < kShown; ++n) {
    const KEY& K = Table[Order[n]];
    const KEY_COUNTS& C = Counts[Order[n]];
    const int Colour = ColourOfPercent(C.Percent());
    const int Row = kFirstRow + n;
    const char Name[3] = {K.legend, K.shifted, '\0'};
    char Text[32];
    DrawString(Name, Row, kColumn, Colour);
    std::snprintf(Text, sizeof Text, "%3d%%", C.Percent());
    DrawString(Text, Row, kColumn + 3, Colour);
    std::snprintf(Text, sizeof Text, "%ld missed", std::min(C.Misses(), 999L));
    DrawString(Text, Row, kColumn + 9, kFigureColour);
  }
}

// The top of the chart's scale: the smallest of 1, 2, 2.5, 5 times a power
// of ten that is at least `Largest` (10 at least, 5000 at most).
constexpr int kLargestScale = 5000;
long ScaleTop(long Largest) {
  for (long Power = 1;; Power *= 10)
    for (long Step : {10L, 20L, 25L, 50L})
      if (Step * Power >= Largest) return Step * Power;
}

// Dots every other pixel from x0 to x1 on line y.
void DottedLine(int x0, int x1, int y, unsigned char Color) {
  unsigned char* Line = Screen() + y * kScreenWidth;
  for (int x = x0; x <= x1; x += 2) Line[x] = Color;
}

// The characters per minute of the last games, oldest first, as bars on a
// black box right of the practise list, on a scale from 0 to a round top
// (its value left of the box at its dotted line, 0 at the base line, a
// dotted line at half); this game's bar, the last, in yellow, with its
// value in yellow right of the box.
void DrawChart() {
  constexpr int kScaleColumn = 20, kHeadingColumn = 24, kHeadingRow = 16;
  constexpr int kTopRow = 17, kBaseRow = 20, kValueColumn = 36;
  // The dotted top line and the base line run through the middle of the
  // scale's figures' rows.
  constexpr int kTop = kTopRow * 8 + 3, kBaseline = kBaseRow * 8 + 4;
  constexpr int kLeft = kHeadingColumn * 8 + 1, kRight = kValueColumn * 8 - 3;
  constexpr int kBarWidth = 7, kBarPitch = 9;
  DrawString("Chars/min, games", kHeadingRow, kHeadingColumn, kHeadingColour);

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
  // A speed beyond the scale's largest top (a damaged history) stands at
  // the top.
  const long Top = ScaleTop(std::min(Largest, kLargestScale));

  FillBox(kLeft, kTop - 2, kRight, kBaseline, 0);
  DottedLine(kLeft, kRight, kTop, kPlateDarkColor);
  DottedLine(kLeft, kRight, (kTop + kBaseline) / 2, kPlateDarkColor);
  FillBox(kLeft, kBaseline, kRight, kBaseline, kPlateColor);
  for (int i = 0; i < Count; ++i) {
    const int Height = BarHeight(Values[i], static_cast<int>(Top), kBaseline - kTop);
    if (Height == 0) continue;
    const int x = kLeft + 3 + kBarPitch * i;
    const unsigned char Colour = static_cast<unsigned char>(i == Count - 1 ? kThisGameColour : kPastGameColour);
    FillBox(x, kBaseline - Height, x + kBarWidth - 1, kBaseline - 1, Colour);
  }
  char Text[32];
  std::snprintf(Text, sizeof Text, "%4ld", Top);
  DrawString(Text, kTopRow, kScaleColumn, kFigureColour);
  DrawString("   0", kBaseRow, kScaleColumn, kFigureColour);
  std::snprintf(Text, sizeof Text, "%d", std::min(Values[Count - 1], 9999));
  DrawString(Text, kBaseRow, kValueColumn, kThisGameColour);
}

// What comes after the screen, above its prompt: the name for the hall of
// fame, and after a lost game that a practice round goes at the player's
// own pace.
void DrawNotes() {
  int Row = ResultsNameNext && GameOver ? 21 : 22;
  if (ResultsNameNext) CenterString("Hall of fame! Your name comes next.", Row++, kFigureColour);
  if (GameOver) CenterString("A practice round goes at your pace.", Row, kFairColour);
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
  DrawStrays();
  DrawPractice();
  DrawChart();
  DrawNotes();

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
  CenterString("Enter: practise   Space or Esc: go on", 23, kFigureColour);
  int Answer;
  do {
    Answer = GetWholeKey();
  } while (Answer != kEnter && Answer != kSpace && Answer != kEscape);
  FadeOut(kFadeMs);
  return Answer;
}

}  // namespace brelk
