#include "screens/HISCORE.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/KEYS.h"
#include "core/SAVEFILE.h"
#include "panel/GAMEPAL.h"
#include "screens/BOMBFUNC.h"
#include "vga/VGA.h"

namespace brelk {

using dos::getch;

HIGH_SCORE HighScore[kHighScores];
BOOL ClearKeysBeforeName = FALSE;

namespace {

const char kHighScoreFile[] = "HI_SCORE.DAT";
// Written first and then renamed over the real file.
const char kHighScoreTempFile[] = "HI_SCORE.TMP";

constexpr int kNameLength = 20;
constexpr int kLineBuffer = 81;  // at most 80 characters of a line
constexpr int kTableColour = 14;
constexpr int kFirstEntryRow = 9;
constexpr int kNameColumn = 6;
constexpr char kCursorMark = 127;
constexpr int kNoteColour = 14;
constexpr int kCannotKeepRow = 20;  // below the table, once a run
constexpr int kNotSavedRow = 22;    // below the table, after a lost entry
constexpr unsigned kNotSavedMillis = 2000;

// Something stands at HI_SCORE.DAT that the game does not keep (a folder, a
// FIFO, a link it does not follow): found by the last load, said once a run
// on the hall of fame.
BOOL CannotKeepTable = FALSE;
BOOL ToldCannotKeep = FALSE;

const HIGH_SCORE kDefaultTable[kHighScores] = {
    {"T Dravimor", 100000}, {"P Quessa", 90000}, {"D Tombrel", 80000}, {"J Arkel", 70000},
    {"N Moltrevane", 60000}, {"G H Vandrisk", 50000}, {"E W Hulm", 40000}, {"B Crommle", 30000},
    {"W Plenth", 20000},    {"H J Rulvo", 10000},
};

// Reads one line of the file as "%20c %ld" reads it: exactly its first 20
// characters, spaces included, are the name; then blanks are skipped and a
// signed decimal number is the score. What follows the number is ignored. A
// number outside the 32 bits of a score does not read.
BOOL ParseHighScoreLine(const char* Line, HIGH_SCORE* Entry) {
  if (std::strlen(Line) < static_cast<std::size_t>(kNameLength)) return FALSE;
  std::memcpy(Entry->Text, Line, kNameLength);
  Entry->Text[kNameLength] = '\0';
  const char* Number = Line + kNameLength;
  while (std::isspace(static_cast<unsigned char>(*Number))) ++Number;
  if (*Number == '+' || *Number == '-') ++Number;
  if (!std::isdigit(static_cast<unsigned char>(*Number))) return FALSE;
  errno = 0;
  char* End = nullptr;
  const long long Value = std::strtoll(Line + kNameLength, &End, 10);
  if (errno == ERANGE || Value < INT32_MIN || Value > INT32_MAX) return FALSE;
  Entry->Score = static_cast<std::int32_t>(Value);
  return TRUE;
}

// The slot of the entry NewHighScore put into the table since it was
// loaded, -1 for none.
int NewEntry = -1;

// Inserts Entry below every entry at least as high (on equal scores the
// older entry stays above), if it beats the tenth; its slot, or -1.
int InsertHighScore(const HIGH_SCORE& Entry) {
  if (Entry.Score <= HighScore[kHighScores - 1].Score) return -1;
  int Slot = kHighScores - 1;
  while (Slot > 0 && HighScore[Slot - 1].Score < Entry.Score) {
    HighScore[Slot] = HighScore[Slot - 1];
    --Slot;
  }
  HighScore[Slot] = Entry;
  return Slot;
}

// The table saved whole (core/SAVEFILE), under the caller's lock; TRUE when
// the file took it.
BOOL WriteHighScores() {
  dos::FILE* File = OpenSave(kHighScoreTempFile, FALSE);
  if (File == NULL) return FALSE;
  BOOL Written = TRUE;
  for (int i = 0; i < kHighScores; ++i)
    if (dos::fprintf(File, "%-20s %ld\n", HighScore[i].Text, static_cast<long>(HighScore[i].Score)) < 0) Written = FALSE;
  return FinishSave(File, Written, kHighScoreTempFile, kHighScoreFile);
}

// The entry just typed was not kept: said under the table the player typed
// it in (faded out as the name was entered, and still in video memory),
// shown again for two seconds. Keys typed meanwhile are thrown away.
void EntryNotSaved() {
  const char Line[] = "The hall of fame could not be saved";
  CenterString(Line, kNotSavedRow, kNoteColour);
  FadeIn(500);
  dos::delay(kNotSavedMillis);
  while (TakeWaitingKey()) {
  }
  FadeOut(500);
  TellStandardError(Line);
}

}  // namespace

void DefaultHighScores() {
  for (int i = 0; i < kHighScores; ++i) HighScore[i] = kDefaultTable[i];
}

// A missing, short or damaged file gives the whole default table, silently;
// the save after the next game writes it over the damaged file. Kept on
// purpose (docs/KEPT-ON-PURPOSE.md).
void LoadHighScores() {
  NewEntry = -1;  // the table read is the table as saved
  dos::FILE* File = dos::fopen(kHighScoreFile, "r");
  CannotKeepTable = File == NULL && errno != ENOENT;
  if (File == NULL) {
    DefaultHighScores();
    return;
  }
  char Line[kLineBuffer];
  for (int i = 0; i < kHighScores; ++i) {
    if (dos::fgets(Line, kLineBuffer, File) == NULL || !ParseHighScoreLine(Line, &HighScore[i])) {
      dos::fclose(File);
      DefaultHighScores();
      return;
    }
  }
  dos::fclose(File);
}

void SaveHighScores() {
  // Another copy of the game on the same folder may have saved since this
  // table was loaded. Under the folder's lock the table is read again as
  // the file has it now and the new entry, if there is one, is entered into
  // it by the same rule, so that neither copy's entry is lost; the lock is
  // held until the new file has taken the old one's name.
  const BOOL Locked = dos::lock_directory() == 0;
  const int Entry = NewEntry;
  const HIGH_SCORE Typed = Entry >= 0 ? HighScore[Entry] : HIGH_SCORE{};
  LoadHighScores();
  if (Entry >= 0) InsertHighScore(Typed);
  const BOOL Saved = WriteHighScores();
  if (Locked) dos::unlock_directory();
  // A table that gained nothing stays as the file has it; only a lost entry
  // is news to the player.
  if (!Saved && Entry >= 0) EntryNotSaved();
}

void DisplayHighScores() {
  CenterString("************************", 1, kTableColour);
  CenterString("*** Brelk Attacker's ***", 2, kTableColour);
  CenterString("***   Hall of Fame   ***", 3, kTableColour);
  CenterString("************************", 4, kTableColour);
  for (int i = 0; i < kHighScores; ++i) {
    char Line[41];
    std::snprintf(Line, sizeof Line, "%2d. %-20s  %10ld", i + 1, HighScore[i].Text,
                  static_cast<long>(HighScore[i].Score));
    CenterString(Line, i + kFirstEntryRow, kTableColour);
  }
  if (CannotKeepTable && !ToldCannotKeep) {
    ToldCannotKeep = TRUE;
    const char Note[] = "The game cannot keep HI_SCORE.DAT";
    CenterString(Note, kCannotKeepRow, kNoteColour);
    TellStandardError(Note);
  }
}

void DisplayHighScoreScreen() {
  SetMode13h();
  draw_mode13_tiles();
  BlackOutNewScreen();
  DisplayHighScores();
  FadeIn(500);
  if (getch() == 0) getch();  // a function or cursor key is taken whole
  FadeOut(500);
}

void NewHighScore(std::int32_t NewScore) {
  // Every entry below the new score moves down one place; on equal scores
  // the older entry stays above.
  HIGH_SCORE Entry{};
  Entry.Score = NewScore;
  const int Slot = InsertHighScore(Entry);
  if (Slot < 0) return;
  NewEntry = Slot;

  SetMode13h();
  BlackOutNewScreen();
  DisplayHighScores();
  FadeIn(500);
  if (ClearKeysBeforeName)
    while (TakeWaitingKey()) {
    }

  // The name, typed into the entry's name field with the cursor mark after it.
  const int Row = Slot + kFirstEntryRow;
  int Column = kNameColumn;
  int Count = 0;
  int Char;
  do {
    SetCursorPosition(Row, Column);
    DrawChar(kCursorMark, kTableColour);
    Char = GetWholeKey();
    if (Char >= 32 && Char <= 126 && Count < kNameLength) {
      DrawChar(static_cast<char>(Char), kTableColour);
      HighScore[Slot].Text[Count] = static_cast<char>(Char);
      ++Count;
      HighScore[Slot].Text[Count] = '\0';
      ++Column;
    } else if (Char == kBackspace && Count > 0) {
      DrawChar(' ', 9);
      --Count;
      --Column;
      HighScore[Slot].Text[Count] = '\0';
    }
  } while (Char != kEnter);

  SetCursorPosition(Row, Column);
  DrawChar(' ', 9);
  FadeOut(500);
}

}  // namespace brelk
