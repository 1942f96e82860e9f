// The main menu, the hub of the program.
#pragma once

namespace brelk {

// Runs the main menu; returns when the player chooses to quit.
void mainmenu();

}  // namespace brelk
