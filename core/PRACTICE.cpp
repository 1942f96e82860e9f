#include "core/PRACTICE.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/GAMEVARS.h"
#include "core/LETTERS.h"
#include "core/SAVEFILE.h"
#include "formats/keyboard.h"

namespace brelk {

BOOL PracticeRound = FALSE;
std::int16_t PracticePace = kNoRecordedSpeed;

namespace {

constexpr int kMostOfOneKey = kPracticeLength / 2;  // so that no key need follow itself
constexpr char kHomeKeys[] = "ASDFJKL;";            // a round's keys when the figures give none

// A key's place in the keyboard's order, or -1 for a character off it.
int KeyboardIndex(char Char) {
  if (Char == '\0') return -1;
  const char* At = std::strchr(formats::kKeyboardOrder.data(), Char);
  return At ? static_cast<int>(At - formats::kKeyboardOrder.data()) : -1;
}

char Upper(char Char) { return Char >= 'a' && Char <= 'z' ? static_cast<char>(Char - 32) : Char; }

struct CHOSEN {
  char Char;
  double Weight;
  int Count;
};

// Shares Total among the N keys by their weights (each above 0), none above
// kMostOfOneKey, adding to their counts; returns what could not be placed.
int Share(CHOSEN* Keys, int N, int Total) {
  bool Full[128] = {};
  while (Total > 0) {
    double Weights = 0;
    for (int i = 0; i < N; ++i)
      if (!Full[i]) Weights += Keys[i].Weight;
    if (Weights == 0) break;
    int Add[128] = {};
    double Rest[128] = {};
    int Placed = 0;
    for (int i = 0; i < N; ++i) {
      if (Full[i]) continue;
      const double Part = Total * Keys[i].Weight / Weights;
      Add[i] = static_cast<int>(Part);
      Rest[i] = Part - Add[i];
      Placed += Add[i];
    }
    // The largest remainders take what the whole shares left (ties: the
    // earlier key).
    for (; Placed < Total; ++Placed) {
      int Best = -1;
      for (int i = 0; i < N; ++i)
        if (!Full[i] && (Best < 0 || Rest[i] > Rest[Best])) Best = i;
      Add[Best] += 1;
      Rest[Best] = -1;
    }
    bool Over = false;
    for (int i = 0; i < N; ++i)
      if (!Full[i] && Keys[i].Count + Add[i] > kMostOfOneKey) Over = true;
    if (!Over) {
      for (int i = 0; i < N; ++i) Keys[i].Count += Add[i];
      return 0;
    }
    // Keys that would pass the limit take it and are done; the rest is
    // shared again among the others.
    for (int i = 0; i < N; ++i) {
      if (Full[i] || Keys[i].Count + Add[i] <= kMostOfOneKey) continue;
      Total -= kMostOfOneKey - Keys[i].Count;
      Keys[i].Count = kMostOfOneKey;
      Full[i] = true;
    }
  }
  return Total;
}

// Deals the keys' counts into Chars: each key's characters spread evenly
// over the round, never one right after another of the same key.
void Spread(CHOSEN* Keys, int N, char* Chars) {
  int Used[128] = {};
  int Previous = -1;
  for (int Pos = 0; Pos < kPracticeLength; ++Pos) {
    const int Left = kPracticeLength - Pos;
    int Pick = -1;
    // A key holding more than half of what is left must come now, or it
    // would have to follow itself later.
    for (int i = 0; i < N; ++i)
      if (i != Previous && 2 * (Keys[i].Count - Used[i]) > Left) Pick = i;
    if (Pick < 0) {
      // Otherwise the key whose next character is due the soonest: the
      // k-th of n ideally at (k + 1/2) of the round's n parts, each key's
      // parts shifted a little so that keys do not come in step.
      double Soonest = 0;
      for (int i = 0; i < N; ++i) {
        if (i == Previous || Used[i] >= Keys[i].Count) continue;
        const double Due = (Used[i] + 0.5 + 0.13 * (i % 4)) * kPracticeLength / Keys[i].Count;
        if (Pick < 0 || Due < Soonest) {
          Pick = i;
          Soonest = Due;
        }
      }
    }
    if (Pick < 0) Pick = Previous;  // only the previous key is left
    Chars[Pos] = Keys[Pick].Char;
    Used[Pick] += 1;
    Previous = Pick;
  }
}

}  // namespace

int composepractice(const PRACTICE_KEY* Keys, int Count, char* Chars) {
  long long Hits[128] = {};
  long long Misses[128] = {};
  for (int i = 0; i < Count; ++i) {
    const char Char = Upper(Keys[i].Char);
    if (KeyboardIndex(Char) < 0) continue;
    Hits[static_cast<unsigned char>(Char)] += std::max<std::int32_t>(Keys[i].Hits, 0);
    Misses[static_cast<unsigned char>(Char)] += std::max<std::int32_t>(Keys[i].Misses, 0);
  }

  // The keys in keyboard order, then ranked.
  int Practise[128], Steady[128];
  int NPractise = 0, NSteady = 0;
  for (const char* K = formats::kKeyboardOrder.data(); *K != '\0'; ++K) {
    const int c = static_cast<unsigned char>(*K);
    if (Misses[c] > 0) Practise[NPractise++] = c;
    // Hit well: at least 90 % of its chances.
    else if (Hits[c] > 0) Steady[NSteady++] = c;
  }
  std::stable_sort(Practise, Practise + NPractise, [&](int a, int b) {
    // misses over chances, the larger first; then the more misses
    // (in doubles: the counts may be large)
    const double Left = static_cast<double>(Misses[a]) * static_cast<double>(Hits[b] + Misses[b]);
    const double Right = static_cast<double>(Misses[b]) * static_cast<double>(Hits[a] + Misses[a]);
    if (Left != Right) return Left > Right;
    return Misses[a] > Misses[b];
  });
  // Keys missed now and then but hit at least 90 % of the time, beyond the
  // keys to practise, are kept as steady keys.
  for (int i = kPractiseKeys; i < NPractise; ++i) {
    const int c = Practise[i];
    if (10 * Hits[c] >= 9 * (Hits[c] + Misses[c])) Steady[NSteady++] = c;
  }
  NPractise = std::min(NPractise, kPractiseKeys);
  std::stable_sort(Steady, Steady + NSteady, [&](int a, int b) { return Hits[a] > Hits[b]; });
  NSteady = std::min(NSteady, kSteadyKeys);

  CHOSEN Chosen[kPractiseKeys + kSteadyKeys + sizeof kHomeKeys];
  int N = 0;
  for (int i = 0; i < NPractise; ++i) Chosen[N++] = {static_cast<char>(Practise[i]), static_cast<double>(Misses[Practise[i]]), 0};
  const int FirstSteady = N;
  for (int i = 0; i < NSteady; ++i) Chosen[N++] = {static_cast<char>(Steady[i]), 1, 0};
  // Fewer than two keys cannot fill a round without one following itself:
  // the home row's keys join them.
  if (N < 2) {
    for (const char* K = kHomeKeys; *K != '\0'; ++K) {
      bool Have = false;
      for (int i = 0; i < N; ++i) Have = Have || Chosen[i].Char == *K;
      if (!Have) Chosen[N++] = {*K, 1, 0};
    }
  }

  const int NewSteady = N - FirstSteady;
  int ToPractise = NPractise == 0 ? 0 : NewSteady == 0 ? kPracticeLength : kPractiseShare;
  int Left = Share(Chosen, NPractise, ToPractise);
  Left = Share(Chosen + FirstSteady, NewSteady, kPracticeLength - ToPractise + Left);
  if (Left > 0) Share(Chosen, NPractise, Left);

  Spread(Chosen, N, Chars);
  return kPracticeLength;
}

namespace {

// A count as a key's figure, stopping at the largest.
std::int32_t Figure(long long Count) { return static_cast<std::int32_t>(std::clamp<long long>(Count, 0, kLargestCount)); }

}  // namespace

int practicekeysof(const KEY_TALLY* Tallies, PRACTICE_KEY* Keys) {
  int N = 0;
  for (int c = 33; c <= 126; ++c) {
    const KEY_TALLY& T = Tallies[c];
    if (static_cast<long long>(T.hits) + T.lost + T.meant <= 0) continue;  // no bomb carried it
    Keys[N++] = {static_cast<char>(c), Figure(T.hits), Figure(static_cast<long long>(T.lost) + T.meant)};
  }
  return N;
}

int recentspeed(const int* Cpm, int Count) {
  int Last[5];
  int N = 0;
  for (int i = Count - 1; i >= 0 && N < 5; --i)
    if (Cpm[i] > 0) Last[N++] = Cpm[i];
  if (N == 0) return kNoRecordedSpeed;
  std::sort(Last, Last + N);
  return N % 2 == 1 ? Last[N / 2] : (Last[N / 2 - 1] + Last[N / 2] + 1) / 2;
}

BOOL savepractice(const char* Chars) {
  const BOOL Locked = dos::lock_directory() == 0;
  BOOL Saved = FALSE;
  if (dos::FILE* File = OpenSave(kPracticeTempFile, FALSE)) {
    BOOL Written = dos::fwrite(Chars, 1, kPracticeLength, File) == static_cast<std::size_t>(kPracticeLength);
    if (dos::fputc('\n', File) == EOF) Written = FALSE;
    Saved = FinishSave(File, Written, kPracticeTempFile, kPracticeFile);
  }
  if (Locked) dos::unlock_directory();
  return Saved;
}

void loadpractice(const char* Chars, BOOL FromFile) {
  head = newnode();
  head->ch = '/';
  current = head;
  for (NODE*& Level : level_ptr) Level = nullptr;

  // A file the round did not save (a folder or a device by that name, say)
  // is never read.
  fp = FromFile ? dos::fopen(kPracticeFile, "r") : NULL;
  // A character of its own: the game's `c` carries over from one game's
  // script to the next and stays the game's.
  char Read = Chars[0];
  for (int i = 0; i < kPracticeReads; ++i) {
    NODE* node = newnode();
    current->next = node;
    current = node;
    if (fp != NULL) dos::fscanf(fp, "%c", &Read);
    else Read = i < kPracticeLength ? Chars[i] : '\n';
    current->ch = Read;
    if (i == 0) level_ptr[0] = current;
  }
  if (fp != NULL) dos::fclose(fp);
  fp = nullptr;
  current->next = nullptr;
  current = level_ptr[0];
  startingkills = 0;
}

// ---- The pace ----

namespace {

constexpr int kMeasuredHits = 8;  // the player's speed over their last hits
constexpr int kFewestHits = 4;    // and measured from this many on
constexpr int kFewestBombs = 2;
constexpr long kFallRows = 166;   // from the top edge to the ground

std::int32_t HitTimes[kMeasuredHits];  // in retraces of the time of play
int HitCount = 0;
int MotionCredit = 0;                  // in 256ths of a frame's step

// The seconds of a bomb's fall at the current settings, times Pace / 60:
// the characters the player types meanwhile, in 256ths. In 64 bits: the
// product is some 10^13 at a fast pace, beyond a 32-bit long (the
// browser's).
std::int64_t TypedInFall() {
  const std::int64_t Retraces = kFallRows * (frame_skip + 1) / (v > 1 ? v : 1);
  return std::int64_t{256} * PracticePace * Retraces * frameclocks() / (std::int64_t{60} * kPixelClockHz);
}

}  // namespace

void startpace(int Cpm) {
  PracticePace = static_cast<std::int16_t>(std::clamp(Cpm, kSlowestPace, kFastestPace));
  HitCount = 0;
  MotionCredit = 0;
}

int practicebombs() {
  // Half the fall: each bomb is typed about halfway down.
  const std::int64_t Bombs = TypedInFall() / (2 * 256);
  return static_cast<int>(std::clamp<std::int64_t>(Bombs, kFewestBombs, kSlots));
}

BOOL practicemotion() {
  // Two bombs must take at least half a fall each: slower settings than
  // that move the bombs on only part of the frames.
  const std::int64_t Needed = std::int64_t{2} * 256 * kFewestBombs;
  const std::int64_t Typed = TypedInFall();
  if (Typed >= Needed) return TRUE;
  MotionCredit += static_cast<int>(std::max<std::int64_t>(1, 256 * Typed / Needed));
  if (MotionCredit < 256) return FALSE;
  MotionCredit -= 256;
  return TRUE;
}

void practicehits(int Hits) {
  for (int i = 0; i < Hits; ++i) {
    if (HitCount == kMeasuredHits) {
      std::memmove(HitTimes, HitTimes + 1, sizeof HitTimes - sizeof HitTimes[0]);
      HitCount -= 1;
    }
    HitTimes[HitCount++] = Stats.retraces;
  }
  if (HitCount < kFewestHits) return;
  const long Retraces = HitTimes[HitCount - 1] - HitTimes[0];
  if (Retraces <= 0) return;
  // (hits - 1) over the time between the first and the last, per minute
  const long Cpm = static_cast<long>((HitCount - 1) * 60LL * kPixelClockHz / (static_cast<long long>(Retraces) * frameclocks()));
  PracticePace = static_cast<std::int16_t>(std::clamp<long>(Cpm, kSlowestPace, kFastestPace));
}

void practicelost() {
  PracticePace = static_cast<std::int16_t>(std::max(kSlowestPace, PracticePace * 3 / 4));
  HitCount = 0;
}

}  // namespace brelk
