// The results screen, shown after every game with play before the hall of
// fame: how the player typed in the game just played (Stats) and in the
// last games (RecentCpm).
//
// Rows of the 40 x 25 text grid:
//    1      the title
//    3-6    the figures, two columns: characters and words per minute,
//           accuracy (hits against hits, wrong keys and bombs lost), play
//           time, hits, wrong keys, bombs lost, levels
//    8-14   the keyboard on its plate (pixel lines 60-123), every key the
//           player met (bombs carried it) coloured by its accuracy (hits
//           against hits, its bombs lost and the presses meant for it):
//           green from 95 %, yellow from 80 %, red below and framed in
//           white; a key no bomb carried stays unlit. Left of it what the
//           colours mean, right of it the stray keys (pressed while no
//           bomb near them fell) with their counts
//   16      headings; 18-20 left: the three keys to practise; right: the
//           characters per minute of the last games as bars on a scale
//           from 0 to a round top, this game's in yellow with its value
//   21-22   what comes next: the name for the hall of fame; after a lost
//           game, that a practice round goes at the player's pace
//   23      the prompt, drawn once the keys typed during the fade-in and
//           just after it have been thrown away, before the key that
//           answers it (Enter, Space or Esc)
#pragma once

#include "vga/DOSAPI.h"

namespace brelk {

// Set by the caller before ShowResults: the game's score enters the hall of
// fame, whose name entry follows the screen.
extern BOOL ResultsNameNext;

// The height in pixels of the chart's bar for `Value` characters per minute
// when `Largest` (the largest shown) has the bar `Tallest` pixels high:
// rounded, at least 1 for a value above 0, 0 for none; a value above
// `Largest` has the tallest bar.
int BarHeight(int Value, int Largest, int Tallest);

// Mode 13h, the star backdrop, the results faded in. Keys waiting when it
// is called and keys typed in its first moments are thrown away, so a
// player still typing does not skip it; then it waits for Enter, Space or
// Esc (other keys, function and cursor keys whole, do nothing), fades out
// and returns that key's code (13, 32 or 27) with the DAC black. Enter asks
// for a practice round.
int ShowResults();

}  // namespace brelk
