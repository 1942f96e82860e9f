// The main menu, the hub of the program: start a game (at level 1 or at a
// chosen level), the instructions and story, the setup menu, the hall of
// fame, the credits, the information screen, and quit.
#pragma once

#include "core/KEYS.h"

namespace brelk {

// Shows the menu and runs it; after every game it shows the menu again, and
// it returns only when the player quits.
void mainmenu();
// Draws the eight items, item `key` ('1'..'8') in white, the others in red.
void drawmenu(char key);
// Moves the highlight for a navigation key and redraws the two items that
// change; a key that moves nothing draws nothing.
void updatemenu(KEY_CODE temp, char* key);

// The highlight rule of every menu, over the items '1'..Last: Tab, Down and
// Right give the next item, Up, Left and Shift+Tab the previous one, the ends
// wrapping round; any other key gives Item unchanged.
char MoveHighlight(KEY_CODE temp, char Item, char Last);

}  // namespace brelk
