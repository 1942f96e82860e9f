#include "core/GAMELOOP.h"

#include "assets/BOMBART.h"
#include "core/BRELK.h"
#include "core/COLORS.h"
#include "core/GAMEVARS.h"
#include "core/KEYS.h"
#include "core/LETTERS.h"
#include "core/PRACTICE.h"
#include "core/SAVEFILE.h"
#include "core/SOUNDS.h"
#include "core/SPRITES.h"
#include "core/STATS.h"
#include "core/STATSFILE.h"
#include "core/WAVES.h"
#include "panel/GAMEPAL.h"
#include "panel/KEYBOARD.h"
#include "panel/PROMPT.h"
#include "panel/READOUTS.h"
#include "panel/SHIELDS.h"
#include "playfield/DIRTY.h"
#include "playfield/STATUS.h"
#include "playfield/TILEMAP.h"
#include "screens/HISCORE.h"
#include "screens/NOTICE.h"
#include "screens/RESULTS.h"
#include "vga/ANIMATE.h"
#include "vga/RETRACE.h"
#include "vga/SETMODEX.h"
#include "vga/VRSYNC.h"

namespace brelk {

using dos::delay;
using dos::halt;
using dos::kbhit;
using dos::nosound;

namespace {

constexpr char kNoAnswer = 16;  // none of Enter, Space and Escape

// The last level of what is played: the script's twelfth in a game, the
// one level of a practice round.
std::int16_t LastLevel = kLevels;
// The round's characters, as its caller composed them, and whether they
// were saved to PRACTICE.DAT, which the round then reads back.
const char* RoundChars = nullptr;
BOOL RoundSaved = FALSE;

}  // namespace

BOOL PracticeAsked = FALSE;

void setupgame() {
  Red = {42, 0, 0};
  GameOver = FALSE;
  ShowLetters = TRUE;
  score = levelstartscore = 0;
  kills = levelstartkills = 0;
  killed = levelstartkilled = 0;
  waiting = kLevelLength;
  num_done = 0;
  key = '/';
  AllGreen = TRUE;
  done = finished = FALSE;
  shields = 10;
  shieldslevelstart = 10;
  // A sound cut off when the last game ended would otherwise play its next
  // note at this game's first frame.
  Sounds = 0;
  // A practice round's history line has no level of the script.
  resetstats(PracticeRound ? 0 : level);

  if (PracticeRound) loadpractice(RoundChars, RoundSaved);
  else loadletters(level);
  for (std::int16_t& slot : erasebomb) slot = 0;

  for (int i = 0; i < 10; ++i) numbers[i] = AssignNumbers(i);

  InitMap();
  SetModeX();
  loadtiles();
  SetUpModeX();
  PlanarBallBitmap = LinearToPlanar(BallBitmap);
  loadstatustiles();
  writestatustiles();

  if (PracticeRound) dealpracticewave(practicebombs());
  else dealwave(FALSE);
  loadexplodingbombs();
  SetUpGamePalette();

  DrawLineShields();
  DrawKeyboard();
  if (PracticeRound) setcharkeys(p, RoundChars, kPracticeLength);
  else setkeys(p, level);
  DrawHeaders();
  DrawScore(score);
  DrawKills(kills);
  // A round is a level of its own: "Practice" where a game shows its level.
  if (PracticeRound) DrawPracticeHeading();
  else DrawLevelNumber(level);
  DrawShieldsLeft(shields);

  FrameReady = FALSE;
  RetraceCount = 2;
  RetraceTimerInit(RetraceProc);
  RetraceOn = TRUE;
}

void startprompt() {
  const int answer = query(PracticeRound ? kPracticePrompt : level);
  BrightRedEntry(p, 4);
  key = static_cast<char>(answer);
}

namespace {

// A game's line that the history did not keep, said where the results come:
// a STATS.CSV the game cannot keep (a folder, a link it does not follow) is
// said once a run, any other failure (a full disk, a read-only folder)
// after every game it costs.
void HistoryNotSaved() {
  static BOOL ToldCannotKeep = FALSE;
  if (!CannotKeep("STATS.CSV")) {
    ShowNotice("STATS.CSV could not be saved");
  } else if (!ToldCannotKeep) {
    ToldCannotKeep = TRUE;
    ShowNotice("The game cannot keep STATS.CSV");
  }
}

}  // namespace

void teardowngame() {
  InPlay = FALSE;
  RetraceTimerStop();
  RetraceOn = FALSE;
  if (GameOver) gameover();

  for (VIDEO_MEM_BITMAP*& tile : Tile) {
    farfree(tile);
    tile = nullptr;
  }
  farfree(PlanarBallBitmap);
  PlanarBallBitmap = nullptr;
  freeexplodingbombs();
  for (PLANAR_BITMAP*& plate : PlanarLetterBitmap) {
    farfree(plate);
    plate = nullptr;
  }
  for (PLANAR_BITMAP*& digit : numbers) {
    farfree(digit);
    digit = nullptr;
  }

  nosound();
  delay(1000);
  freeletters();
  // A practice round's line of the history; its caller shows its results.
  // Rounds never enter the hall of fame.
  if (PracticeRound) {
    if (hadplay(&Stats) && !SaveStats(score)) HistoryNotSaved();
    return;
  }
  // The tutor's figures for a game with play: its line of the history and
  // the results screen, from which Enter asks for a practice round.
  PracticeAsked = FALSE;
  if (hadplay(&Stats)) {
    if (!SaveStats(score)) HistoryNotSaved();
    if (ResultsScreen) {
      // The screen says whether the name for the hall of fame comes next.
      LoadHighScores();
      ResultsNameNext = score > HighScore[kHighScores - 1].Score ? TRUE : FALSE;
      PracticeAsked = ShowResults() == kEnter;
      // Keys still typed as the game ended must not become the name.
      ClearKeysBeforeName = TRUE;
    }
  }
  // The hall of fame: the final score is offered whether the game was lost,
  // quit or won.
  LoadHighScores();
  NewHighScore(score);
  SaveHighScores();
  ClearKeysBeforeName = FALSE;
}

namespace {

// Enter at the prompt: the level just played again, from its start. The
// score, kills and shields go back to what they were when the level began,
// so the points won in it are lost: kept on purpose (docs/KEPT-ON-PURPOSE.md).
void RepeatLevel() {
  score = levelstartscore;
  kills = levelstartkills;
  // The ground hits too, so that the repeated level resolves exactly its own
  // 98 characters before the level-complete test passes.
  killed = levelstartkilled;
  level -= 1;
  current = level_ptr[level - 1];
  restorekeys(p, level + 1);
  setkeys(p, level);
  DrawLevelNumber(level);
  DrawScore(score);
  DrawKills(kills);

  if (shieldslevelstart != shields) {
    if (!AllGreen) shields = shieldslevelstart;
    DrawShieldsLeft(shields);
    if (shields >= 0) deleteshield(shields);
  }
  if (AllGreen) {
    // The extra shield is taken back, and with it its stripe.
    shields -= 1;
    DrawShieldsLeft(shields);
    if (shields >= 0 && shields <= 10) deleteshield(shields);
  }
}

}  // namespace

void RetraceProc() {
  enable();
  if (RetraceCount > 0) {
    RetraceCount -= 1;
    WaitVerticalRetraceStart();
    RetraceTimerReinit();
  } else if (FrameReady) {
    PageFlip(PageOffset[HiddenPage]);
    RetraceTimerReinit();
    HiddenPage = static_cast<std::int16_t>(1 - HiddenPage);
    RetraceCount = frame_skip;
    FrameReady = FALSE;
    StalledRetraces = 0;
  } else {
    // The frame is not finished: it is shown at the first retrace after it is.
    WaitVerticalRetraceStart();
    RetraceTimerReinit();
    RetraceCount = 0;
    if (StalledRetraces < 32767) StalledRetraces += 1;
  }
  ChangeShields();
  countretrace();  // the time of play
  outp(0x20, 0x20);
}

void levelcomplete() {
  // A lost game counts as a level complete in every frame: it runs out
  // through the remaining levels, the level readout stepping up to 12 a
  // frame at a time before the game-over picture. Kept on purpose
  // (docs/KEPT-ON-PURPOSE.md).
  // "At least": no sequence of counts can step over the level's end.
  if (GameOver || (!done && level * kLevelLength <= kills + startingkills + killed)) {
    level += 1;
    done = TRUE;
    notactive(letters);
  }
}

void betweenlevels() {
  if (level <= LastLevel) {
    restorekeys(p, level - 1);
    setkeys(p, level);
    DrawLevelNumber(level);
    nosound();
    if (AllGreen && !GameOver) {
      shields += 1;
      if (shields >= 10) SetShieldPalettes(p);
      DrawShieldsLeft(shields);
    }
    if (!GameOver) key = static_cast<char>(query(level));
    BrightRedEntry(p, 4);
    // A lost game runs out through the levels without repeating or
    // continuing, whatever `key` was left holding from play.
    if (!GameOver && key == kEnter) {
      RepeatLevel();
    } else if (!GameOver && key == kSpace) {
      levelstartscore = score;
      levelstartkills = kills;
      levelstartkilled = killed;
      shieldslevelstart = shields;
    }
  }
  if (!GameOver && (key == kEnter || key == kSpace) && level <= LastLevel) {
    done = FALSE;
    finished = FALSE;
    waiting = kLevelLength;
    key = kNoAnswer;
    reloadarray();
  } else if (level > LastLevel) {
    key = kEscape;
  }
}

void playframe() {
  // A practice round follows the player: its bombs' motion may be held back
  // at settings too fast for the pace, a lost bomb eases the pace, each hit
  // is timed, and a free slot is refilled at once up to the bombs the pace
  // keeps in the air.
  const std::int16_t LostBefore = killed;
  if (!PracticeRound || practicemotion()) movebombs();
  if (PracticeRound && killed != LostBefore) practicelost();
  // The handshake: the interrupt shows the finished frame, switches the
  // hidden page and clears FrameReady; until then wait, halted.
  while (FrameReady) halt();
  EraseSprites();
  ScrollScreen();
  DrawSprites();
  const std::int16_t HitsBefore = kills;
  while (kbhit()) check_hits();
  if (PracticeRound) {
    if (InPlay && kills > HitsBefore) practicehits(kills - HitsBefore);
    addpracticesprites(practicebombs());
  } else if (num_done >= 5 && waiting > 0) {
    AddSprites();
  }
  if (SoundOn && Sounds > 0) PlaySounds();
  if (finished) betweenlevels();
  if (done) finished = TRUE;
  levelcomplete();
  if (ShowLetters && colorflag != 0) {
    changecolors();
    colorflag = 0;
  }
  // In play until the level ends or the game is lost; again once a
  // between-level prompt has been answered.
  InPlay = !done && !GameOver;
  if (InPlay && !PracticeRound) countlevel(level);
  FrameReady = TRUE;
}

namespace {

// Set-up, start prompt, frame loop and teardown.
void playthrough() {
  setupgame();
  startprompt();
  InPlay = key != kEscape;
  while (key != kEscape) playframe();
  teardowngame();
}

// Practice rounds while the player asks for them (Enter on a results
// screen), each composed from the player's last ten lines of history (the
// game's or round's just played the last: SaveStats keeps them) and paced
// from the speeds of the last five.
void practicerounds() {
  while (PracticeAsked) {
    PRACTICE_KEY Keys[128];
    char Chars[kPracticeLength];
    composepractice(Keys, practicekeysof(RecentKeys, Keys), Chars);
    playpractice(Chars, recentspeed(RecentSpeeds, RecentSpeedCount));
    // Esc at the round's start prompt: back to the menu.
    // Rounds never enter the hall of fame: no name comes next.
    ResultsNameNext = FALSE;
    PracticeAsked = hadplay(&Stats) && ResultsScreen && ShowResults() == kEnter;
  }
}

}  // namespace

void play() {
  playthrough();
  practicerounds();
}

void playpractice(const char* Chars, int Cpm) {
  RoundSaved = savepractice(Chars);
  RoundChars = Chars;
  PracticeRound = TRUE;
  LastLevel = 1;
  level = 1;
  startpace(Cpm);
  playthrough();
  PracticeRound = FALSE;
  LastLevel = kLevels;
  RoundChars = nullptr;
}

}  // namespace brelk
