// The results screen, shown after every game with play before the hall of
// fame: how the player typed in the game just played (Stats) and in the
// last games (RecentCpm).
//
// Rows of the 40 x 25 text grid:
//    1      the title
//    3-6    the figures, two columns: characters and words per minute,
//           accuracy, play time, hits, wrong keys, bombs lost, levels
//    8-15   the keyboard on its plate, every key played coloured by its
//           accuracy (hits against hits, wrong keys and bombs lost):
//           green from 95 %, yellow from 80 %, red below; a key not played
//           stays unlit
//   16      what the key colours mean
//   18-23   left: the three keys to practise; right: the characters per
//           minute of the last games as bars, this game's in yellow, and
//           its value
//   24      the prompt, drawn once the keys typed during the fade-in and
//           just after it have been thrown away, before the key that
//           answers it (Enter, Space or Esc)
#pragma once

namespace brelk {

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
