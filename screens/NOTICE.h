// A line said to the player on a screen of its own when a file of the game
// folder could not be saved or kept after a game: the star backdrop with
// the line in its middle, for two seconds, and the same line on standard
// error.
#pragma once

namespace brelk {

// Mode 13h, the backdrop and Line faded in, two seconds, faded out; keys
// typed meanwhile are thrown away, so none reaches the screen after it.
// Returns with the DAC black.
void ShowNotice(const char* Line);

}  // namespace brelk
