#include "screens/MAINMENU.h"

namespace brelk {

// PLACEHOLDER until the main menu is written: returns at once, as if the
// player had chosen Quit, so the program runs the intro, prepares the menu
// screen and shuts down.
void mainmenu() {}

}  // namespace brelk
