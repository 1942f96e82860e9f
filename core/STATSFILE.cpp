#include "core/STATSFILE.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/SAVEFILE.h"

namespace brelk {

// A count the game keeps is a figure the line holds and reads back whole.
static_assert(kLargestCount == formats::kLargestFigure);

int RecentCpm[kRecentGames];
int RecentGames = 0;
KEY_TALLY RecentKeys[128];
int RecentSpeeds[kRecentSpeeds];
int RecentSpeedCount = 0;

namespace {

const char kStatsFile[] = "STATS.CSV";
const char kStatsTempFile[] = "STATS.TMP";
constexpr std::size_t kBlock = 512;

// The buffers of the line and the file, kept out of the stack as a DOS
// program keeps its large buffers: a save runs at the end of every game.
char NewLine[kStatsLineSize];
char ScanLine[kStatsLineSize + 1];  // a line and the CR before its LF
char Block[kBlock];
formats::HistoryGame LineGame;  // the line written, or the last one read

// The last lines read, for a practice round: their key counts (a ring of
// kRecentLines, the oldest at LineAt when full) and their speeds.
struct RECENT_LINES {
  KEY_TALLY Keys[kRecentLines][128];
  int Cpm[kRecentLines];
  int Count;
  int At;  // where the next line goes
};
RECENT_LINES Lines;

std::int32_t figureof(std::int64_t Value) {
  return static_cast<std::int32_t>(Value < 0 ? 0 : Value > kLargestCount ? kLargestCount : Value);
}

void keepline(const formats::HistoryGame& G) {
  KEY_TALLY* Keys = Lines.Keys[Lines.At];
  for (int Code = 0; Code < 128; ++Code) {
    const formats::KeyFigures& K = G.keys[Code];
    Keys[Code] = {figureof(K.hits), figureof(K.wrong), figureof(K.lost), figureof(K.meant)};
  }
  Lines.Cpm[Lines.At] = figureof(G.cpm);
  Lines.At = (Lines.At + 1) % kRecentLines;
  if (Lines.Count < kRecentLines) ++Lines.Count;
}

void addcount(std::int32_t* Sum, std::int32_t Count) {
  *Sum = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{*Sum} + Count, kLargestCount));
}

// RecentKeys and RecentSpeeds from the lines kept, oldest first.
void fillrecent() {
  std::memset(RecentKeys, 0, sizeof RecentKeys);
  RecentSpeedCount = 0;
  const int Oldest = Lines.Count < kRecentLines ? 0 : Lines.At;
  for (int n = 0; n < Lines.Count; ++n) {
    const int i = (Oldest + n) % kRecentLines;
    for (int Code = 0; Code < 128; ++Code) {
      addcount(&RecentKeys[Code].hits, Lines.Keys[i][Code].hits);
      addcount(&RecentKeys[Code].wrong, Lines.Keys[i][Code].wrong);
      addcount(&RecentKeys[Code].lost, Lines.Keys[i][Code].lost);
      addcount(&RecentKeys[Code].meant, Lines.Keys[i][Code].meant);
    }
    if (n >= Lines.Count - kRecentSpeeds) RecentSpeeds[RecentSpeedCount++] = Lines.Cpm[i];
  }
}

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

}  // namespace

void formatstatsline(const GAME_STATS* S, std::int32_t Score, const char* Date, char (&Line)[kStatsLineSize]) {
  formats::HistoryGame& G = LineGame;
  G = {};
  std::strncpy(G.date, Date, sizeof G.date - 1);
  G.first_level = S->firstlevel;
  G.last_level = S->lastlevel;
  G.score = Score;
  G.hits = S->hits;
  G.wrong = S->wrong;
  G.lost = S->lost;
  G.play_tenths = playtenths(S);
  G.cpm = charsperminute(S);
  G.accuracy = gameaccuracy(S);
  for (int Code = 0; Code < 128; ++Code) {
    const KEY_TALLY& T = S->keys[Code];
    G.keys[Code] = {T.hits, T.wrong, T.lost, T.meant};
  }
  formats::write_history_line(G, Line);
}

int statslinecpm(const char* Line) {
  if (!formats::read_history_line(Line, LineGame)) return -1;
  return static_cast<int>(LineGame.cpm);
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

// Reads the file once: its game lines, the last games' speeds (practice
// rounds left out), the last lines' key counts and speeds (Lines) and
// whether it ends in a line end. Lines are split at LF; a CR before it is no part
// of the line; a line too long to be a game's, or with a NUL, is none.
// FALSE when the file could not be read to its end.
BOOL scanstats(dos::FILE* File, GAME_LINES* Games, int* Recent, int* RecentCount, BOOL* Empty, BOOL* Ended) {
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
      keepline(LineGame);
      if (!formats::is_practice_round(LineGame)) {
        if (*RecentCount == kRecentGames - 1) std::memmove(Recent, Recent + 1, (kRecentGames - 2) * sizeof(int));
        else ++*RecentCount;
        Recent[*RecentCount - 1] = Cpm;
      }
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
      if (C == '\0' || Length >= kStatsLineSize) Foreign = TRUE;
      else Line[Length++] = C;
    }
    *Ended = Block[Got - 1] == '\n';
  }
  if (!dos::feof(File)) return FALSE;  // a read error, not the file's end
  if (!*Ended) finish();
  return TRUE;
}

// Copies the file to `Out` but for the lines numbered in Drop[0..Count).
// FALSE when `In` could not be read to its end or `Out` not written.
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
  return dos::feof(In) != 0;  // else a read error: the copy is short
}

}  // namespace

BOOL SaveStats(std::int32_t Score) {
  char Date[20];
  clocknow(Date);
  formatstatsline(&Stats, Score, Date, NewLine);
  const char* const Line = NewLine;
  RecentGames = 0;
  Lines.Count = Lines.At = 0;
  int Recent[kRecentGames];
  int Count = 0;

  const BOOL Locked = dos::lock_directory() == 0;
  GAME_LINES Games = {nullptr, 0, 0};
  BOOL Exists = dos::access(kStatsFile, 0) == 0;
  BOOL Readable = TRUE, Empty = TRUE, Ended = TRUE, Kept = FALSE;
  if (Exists) {
    // A file that cannot be read to its end is left alone, and this game's
    // line not written.
    dos::FILE* In = dos::fopen(kStatsFile, "rb");
    Readable = In != NULL && scanstats(In, &Games, Recent, &Count, &Empty, &Ended);
    if (In) dos::fclose(In);
    if (!Readable) Count = Lines.Count = Lines.At = 0;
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
    if (Out) Kept = FinishSave(Out, Written, kStatsTempFile, kStatsFile);
  }
  std::free(Games.Number);
  if (Locked) dos::unlock_directory();

  for (int i = 0; i < Count; ++i) RecentCpm[RecentGames++] = Recent[i];
  RecentCpm[RecentGames++] = charsperminute(&Stats);
  // This game's line, the newest of the lines a practice round is made of.
  formatstatsline(&Stats, Score, Date, NewLine);
  keepline(LineGame);
  fillrecent();
  return Kept;
}

}  // namespace brelk
