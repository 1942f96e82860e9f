#include "screens/MAINMENU.h"

#include "core/GAMELOOP.h"
#include "core/GAMEVARS.h"

namespace brelk {

// PLACEHOLDER until the main menu is written: plays one game from level 1 and
// returns when it ends (lost, quit or won), as if the player had then chosen
// Quit, so that the whole program runs: intro, a game, exit message.
void mainmenu() {
  level = 1;
  play();
}

}  // namespace brelk
