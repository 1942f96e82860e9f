#include "core/STATSFILE.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/SAVEFILE.h"

namespace brelk {

const char kStatsHeading[] =
    "date,first_level,last_level,score,hits,wrong_keys,bombs_lost,play_seconds,chars_per_minute,"
    "accuracy_percent,keys";

int RecentCpm[kRecentGames];
int RecentGames = 0;

namespace {

const char kStatsFile[] = "STATS.CSV";
const char kStatsTempFile[] = "STATS.TMP";
constexpr int kFields = 11;
constexpr int kCpmField = 8;
constexpr std::size_t kBlock = 512;

// The buffers of the line and the file, kept out of the stack as a DOS
// program keeps its large buffers: a save runs at the end of every game.
char NewLine[kStatsLineSize];
char KeysField[kStatsLineSize / 2];
char FieldCopy[kStatsLineSize];
char ScanLine[kStatsLineSize];
char Block[kBlock];

// ---- The line ----

// The PC's date and time as "YYYY-MM-DD HH:MM:SS", from DOS.
void clocknow(char* Date) {
  REGS Regs;
  Regs.x = {};
  Regs.h.ah = 0x2A;  // get date
  int86(0x21, &Regs, &Regs);
  const unsigned Year = Regs.x.cx, Month = Regs.h.dh, Day = Regs.h.dl;
  Regs.x = {};
  Regs.h.ah = 0x2C;  // get time
  int86(0x21, &Regs, &Regs);
  std::snprintf(Date, 20, "%04u-%02u-%02u %02u:%02u:%02u", Year % 10000, Month % 100, Day % 100, Regs.h.ch % 100u,
                Regs.h.cl % 100u, Regs.h.dh % 100u);
}

// A whole number of at most 9 digits, nothing else.
BOOL number(const char* Field, long* Value) {
  const std::size_t Length = std::strlen(Field);
  if (Length == 0 || Length > 9) return FALSE;
  for (std::size_t i = 0; i < Length; ++i)
    if (!std::isdigit(static_cast<unsigned char>(Field[i]))) return FALSE;
  *Value = std::strtol(Field, nullptr, 10);
  return TRUE;
}

// "YYYY-MM-DD HH:MM:SS".
BOOL datetime(const char* Field) {
  static const char kShape[] = "dddd-dd-dd dd:dd:dd";
  if (std::strlen(Field) != sizeof kShape - 1) return FALSE;
  for (std::size_t i = 0; i < sizeof kShape - 1; ++i) {
    const BOOL Digit = std::isdigit(static_cast<unsigned char>(Field[i])) != 0;
    if (kShape[i] == 'd' ? !Digit : Field[i] != kShape[i]) return FALSE;
  }
  return TRUE;
}

// Seconds with one decimal: "24.6".
BOOL seconds(const char* Field) {
  const char* Point = std::strchr(Field, '.');
  if (!Point || std::strlen(Point) != 2 || !std::isdigit(static_cast<unsigned char>(Point[1]))) return FALSE;
  char Whole[12];
  const std::size_t Length = static_cast<std::size_t>(Point - Field);
  if (Length >= sizeof Whole) return FALSE;
  std::memcpy(Whole, Field, Length);
  Whole[Length] = '\0';
  long Value;
  return number(Whole, &Value);
}

}  // namespace

void formatstatsline(const GAME_STATS* S, std::int32_t Score, const char* Date, char* Line) {
  char* const Keys = KeysField;
  const std::size_t KeysSize = sizeof KeysField;
  Keys[0] = '\0';
  std::size_t Used = 0;
  BOOL Quote = FALSE;
  for (const char* C = kKeyboardOrder; *C; ++C) {
    const KEY_TALLY& T = S->keys[static_cast<unsigned char>(*C)];
    if (T.hits == 0 && T.wrong == 0 && T.lost == 0) continue;
    if (*C == ',' || *C == '"') Quote = TRUE;
    // A quote in a quoted field is written twice.
    const char* Name = *C == '"' ? "\"\"" : nullptr;
    char One[2] = {*C, '\0'};
    Used += static_cast<std::size_t>(std::snprintf(Keys + Used, KeysSize - Used, "%s%s=%d/%d/%d", Used ? " " : "",
                                                   Name ? Name : One, T.hits, T.wrong, T.lost));
  }
  const long Tenths = playtenths(S);
  std::snprintf(Line, kStatsLineSize, "%s,%d,%d,%ld,%ld,%ld,%ld,%ld.%ld,%d,%d,%s%s%s", Date, S->firstlevel,
                S->lastlevel, static_cast<long>(Score), static_cast<long>(S->hits), static_cast<long>(S->wrong),
                static_cast<long>(S->lost), Tenths / 10, Tenths % 10, charsperminute(S),
                accuracypercent(S->hits, S->wrong), Quote ? "\"" : "", Keys, Quote ? "\"" : "");
}

int statslinecpm(const char* Line) {
  // The fields, a quoted one with its doubled quotes as one.
  char* const Copy = FieldCopy;
  char* Field[kFields];
  int Count = 0;
  std::size_t Out = 0;
  const char* In = Line;
  while (Count < kFields) {
    Field[Count++] = Copy + Out;
    if (*In == '"') {
      ++In;
      for (;;) {
        if (*In == '\0') return -1;
        if (*In == '"' && In[1] == '"') {
          Copy[Out++] = '"';
          In += 2;
        } else if (*In == '"') {
          ++In;
          break;
        } else {
          Copy[Out++] = *In++;
        }
        if (Out >= kStatsLineSize - 1) return -1;
      }
    } else {
      while (*In != '\0' && *In != ',') {
        if (*In == '"') return -1;
        Copy[Out++] = *In++;
        if (Out >= kStatsLineSize - 1) return -1;
      }
    }
    Copy[Out++] = '\0';
    if (*In == '\0') break;
    if (*In != ',') return -1;
    ++In;
  }
  if (Count != kFields || *In != '\0') return -1;
  if (!datetime(Field[0]) || !seconds(Field[7])) return -1;
  long Value = 0, Cpm = 0;
  for (int i = 1; i < kFields - 1; ++i) {
    if (i == 7) continue;
    if (!number(Field[i], &Value)) return -1;
    if (i == kCpmField) Cpm = Value;
  }
  return static_cast<int>(Cpm);
}

namespace {

// ---- The file ----

// Line numbers (from 0) of the file's game lines, oldest first.
struct GAME_LINES {
  long* Number;
  long Count, Room;
};

void addgameline(GAME_LINES* G, long Number) {
  if (G->Count == G->Room) {
    const long Room = G->Room ? G->Room * 2 : 1024;
    long* Grown = static_cast<long*>(std::realloc(G->Number, static_cast<std::size_t>(Room) * sizeof(long)));
    if (!Grown) return;  // the oldest lines past this are kept
    G->Number = Grown;
    G->Room = Room;
  }
  G->Number[G->Count++] = Number;
}

// Reads the file once: its game lines, the last games' speeds and whether
// it ends in a line end. Lines are split at LF; a CR before it is no part
// of the line; a line too long to be a game's, or with a NUL, is none.
void scanstats(dos::FILE* File, GAME_LINES* Games, int* Recent, int* RecentCount, BOOL* Empty, BOOL* Ended) {
  char* const Line = ScanLine;
  std::size_t Length = 0;
  BOOL Foreign = FALSE;
  long Number = 0;
  *Empty = TRUE;
  *Ended = TRUE;
  auto finish = [&] {
    if (Length > 0 && Line[Length - 1] == '\r') --Length;
    Line[Length] = '\0';
    const int Cpm = Foreign ? -1 : statslinecpm(Line);
    if (Cpm >= 0) {
      addgameline(Games, Number);
      if (*RecentCount == kRecentGames - 1) std::memmove(Recent, Recent + 1, (kRecentGames - 2) * sizeof(int));
      else ++*RecentCount;
      Recent[*RecentCount - 1] = Cpm;
    }
    ++Number;
    Length = 0;
    Foreign = FALSE;
  };
  std::size_t Got;
  while ((Got = dos::fread(Block, 1, sizeof Block, File)) > 0) {
    *Empty = FALSE;
    for (std::size_t i = 0; i < Got; ++i) {
      const char C = Block[i];
      if (C == '\n') {
        finish();
        continue;
      }
      if (C == '\0' || Length >= kStatsLineSize - 1) Foreign = TRUE;
      else Line[Length++] = C;
    }
    *Ended = Block[Got - 1] == '\n';
  }
  if (!*Ended) finish();
}

// Copies the file to `Out` but for the lines numbered in Drop[0..Count).
BOOL copystats(dos::FILE* In, dos::FILE* Out, const long* Drop, long Count) {
  long Number = 0, Next = 0;
  BOOL Dropping = Count > 0 && Drop[0] == 0;
  std::size_t Got;
  while ((Got = dos::fread(Block, 1, sizeof Block, In)) > 0) {
    std::size_t Run = 0;  // the start of the bytes kept since the last write
    for (std::size_t i = 0; i < Got; ++i) {
      if (Block[i] != '\n') continue;
      // The line ends here; what follows is the next line.
      if (Dropping) {
        Run = i + 1;
        ++Next;
      }
      ++Number;
      Dropping = Next < Count && Drop[Next] == Number;
      if (Dropping && i + 1 > Run) {
        if (dos::fwrite(Block + Run, 1, i + 1 - Run, Out) != i + 1 - Run) return FALSE;
        Run = i + 1;
      }
    }
    if (!Dropping && Got > Run && dos::fwrite(Block + Run, 1, Got - Run, Out) != Got - Run) return FALSE;
  }
  return TRUE;
}

}  // namespace

void SaveStats(std::int32_t Score) {
  char Date[20];
  clocknow(Date);
  char* const Line = NewLine;
  formatstatsline(&Stats, Score, Date, Line);
  RecentGames = 0;
  int Recent[kRecentGames];
  int Count = 0;

  const BOOL Locked = dos::lock_directory() == 0;
  GAME_LINES Games = {nullptr, 0, 0};
  BOOL Exists = dos::access(kStatsFile, 0) == 0;
  BOOL Readable = TRUE, Empty = TRUE, Ended = TRUE;
  if (Exists) {
    dos::FILE* In = dos::fopen(kStatsFile, "rb");
    if (In == NULL) {
      Readable = FALSE;  // left alone, and this game's line not written
    } else {
      scanstats(In, &Games, Recent, &Count, &Empty, &Ended);
      dos::fclose(In);
    }
  }
  if (Readable) {
    const long Drop = Games.Count + 1 > kKeptGames ? Games.Count + 1 - kKeptGames : 0;
    // As the hall of fame: a temporary file made new, renamed over the old
    // file whole.
    dos::FILE* Out = OpenSave(kStatsTempFile, TRUE);
    BOOL Written = Out != NULL;
    if (Written && Empty) Written = dos::fprintf(Out, "%s\r\n", kStatsHeading) >= 0;
    if (Written && !Empty) {
      dos::FILE* In = dos::fopen(kStatsFile, "rb");
      Written = In != NULL && copystats(In, Out, Games.Number, Drop);
      if (In) dos::fclose(In);
      if (Written && !Ended) Written = dos::fputs("\r\n", Out) >= 0;
    }
    if (Written) Written = dos::fprintf(Out, "%s\r\n", Line) >= 0;
    if (Out) FinishSave(Out, Written, kStatsTempFile, kStatsFile);
  }
  std::free(Games.Number);
  if (Locked) dos::unlock_directory();

  for (int i = 0; i < Count; ++i) RecentCpm[RecentGames++] = Recent[i];
  RecentCpm[RecentGames++] = charsperminute(&Stats);
}

}  // namespace brelk
