// The in-game prompts: text across the middle of the playfield, set in the
// bombs' yellow plates on both pages, with the bomb body and plate colours
// (entries 8..11) black while it is up, so only the letters show.
//
//   level 1:     "PRESS SPACEBAR TO START GAME"          at (60, 100)
//   a practice round's start (kPracticePrompt):
//                "PRESS SPACEBAR TO START PRACTICE"      at (48, 100)
//   above 1:     "PRESS SPACEBAR TO CONTINUE"            at (65, 84)
//                "TO THE NEXT LEVEL"                     at (95, 100)
//                "PRESS ENTER TO REPEAT THE LAST LEVEL"  at (26, 116)
//                "PRESS ESCAPE TO QUIT"                  at (87, 132)
// One of the two pages gets the text one line lower: for the start prompt
// the page shown, for the others the hidden page.
#pragma once

namespace brelk {

// The `level` that asks for a practice round's start prompt: one line, as
// level 1's.
inline constexpr int kPracticePrompt = 0;

// Shows the prompt for `level`, waits for Enter, Escape or Space typed while
// it is up, restores the bomb colours, erases the text (above level 1) and
// returns the answer (13, 27 or 32), which is also left in `key`.
int query(int level);
// Blacks entries 8..11 and draws the prompt text on page 0, then page 1.
void prompt(int level);
// Restores the bomb colours (entry 4 plain red) and covers the text cells of
// the four-line prompt with erase cells on both pages.
void eraseprompt(int level);

}  // namespace brelk
