// The game loop: one game from set-up through the levels to teardown, and
// the retrace interrupt that paces it by showing each finished frame.
#pragma once

namespace brelk {

// Runs one game from `level` (1..12, set by the caller) in the playfield mode
// and returns when it is over (lost, quit or won), with the speaker silent,
// the timer back to the DOS rate and the game's memory released. The caller
// (the main menu) sets its own screen mode again afterwards.
void play();

// The retrace-synchronised timer interrupt of a game: flips to the finished
// hidden page once at least frame_skip + 1 retraces have passed since the
// last flip, re-arms the one-shot and animates the shield band.
void RetraceProc();

}  // namespace brelk
