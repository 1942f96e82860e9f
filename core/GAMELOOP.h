// The game loop: one game from set-up through the levels to teardown, the
// retrace interrupt that paces it by showing each finished frame, and the
// level progression steps of the loop.
#pragma once

#include "vga/DOSAPI.h"

namespace brelk {

// Runs one game from `level` (1..12, set by the caller) in the playfield mode
// and returns when it is over (lost, quit or won), with the speaker silent,
// the timer back to the DOS rate and the game's memory released. The caller
// (the main menu) sets its own screen mode again afterwards.
void play();

// A practice round of the 98 characters `Chars` (as its caller composed
// them: written to PRACTICE.DAT first and read back from there), paced from
// `Cpm`, the player's recent characters per minute: the start prompt, the
// round as a level of its own, teardown and its line of the history (first
// and last level 0). Never the hall of fame. Returns at its end (all dealt
// and done, lost, or Esc) with `Stats` holding the round's counts, for the
// caller's results screen.
void playpractice(const char* Chars, int Cpm);
// Set by a game's teardown: Enter on its results screen asked for a
// practice round.
extern BOOL PracticeAsked;

// The retrace-synchronised timer interrupt of a game: flips to the finished
// hidden page once at least frame_skip + 1 retraces have passed since the
// last flip, re-arms the one-shot and animates the shield band.
void RetraceProc();

// The steps of play, in order:
// The set-up: game variables, the letter list from `level`, the playfield
// and status panel drawn, the first wave dealt, the retrace timer running.
void setupgame();
// The start prompt; its answer goes to `key`.
void startprompt();
// One pass of the frame loop, from the motion step to marking the frame ready.
void playframe();
// The teardown: the timer removed, the game-over banner if the game was
// lost, the game's bitmaps, tiles and letter list released, the speaker
// silenced.
void teardowngame();

// Between levels (while `finished`): the next level's keys and number, the
// extra shield for a clean level, the prompt, and continuing, repeating or
// leaving; during the game-over run-out only the keys and the level number.
void betweenlevels();
// The level-complete test: when the level's characters are all resolved (or
// the game is lost) the level number moves on and every slot is freed.
void levelcomplete();

}  // namespace brelk
