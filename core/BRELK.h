// The game module: the program's entry, the colour records of the on-screen
// keyboard and the control-break path.
#pragma once

#include "vga/DOSAPI.h"
#include "vga/PALETTE.h"

namespace brelk {

// Key legend colours of the on-screen keyboard, set once by main.
extern RGB_TUPLE Red;
extern RGB_TUPLE Yellow;
extern RGB_TUPLE Green;
extern RGB_TUPLE White;  // a mid grey, the colour of a lit key

// TRUE exactly while the retrace-synchronised timer interrupt is installed.
extern BOOL RetraceOn;

// The program: intro, menu screen, main menu, exit message. Returns the exit
// code: 0 after a normal end, 1 when there is no VGA.
int main();

// Installs ctrl_brk as the handler of interrupt 23h (the DOS control-break exit).
void set_ctrl_brk();
// The control-break handler: puts the timer right, silences the speaker,
// restores text mode, shows the exit message and ends the program with code 0.
void ctrl_brk();

}  // namespace brelk
