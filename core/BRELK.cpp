#include "core/BRELK.h"

#include "screens/BOMBFUNC.h"
#include "screens/ENDSTATE.h"
#include "screens/INTRO.h"
#include "screens/MAINMENU.h"
#include "screens/SETUP.h"
#include "vga/VGA.h"
#include "vga/VRSYNC.h"

namespace brelk {

using dos::delay;
using dos::exit;
using dos::nosound;
using dos::printf;
using dos::srand;
using dos::time;

RGB_TUPLE Red;
RGB_TUPLE Yellow;
RGB_TUPLE Green;
RGB_TUPLE White;

BOOL RetraceOn = FALSE;

namespace {
constexpr int kControlBreakVector = 0x23;
}  // namespace

void ctrl_brk() {
  // The game's timer interrupt goes first, so that none fires into a program
  // that is ending and the DOS clock and timer rate are right again.
  if (RetraceOn) {
    RetraceTimerStop();
    RetraceOn = FALSE;
  }
  nosound();
  SetVGAMode(3);
  // The game's own message, with the name it had then: kept on purpose
  // (docs/KEPT-ON-PURPOSE.md).
  printf("Exiting Brelk Bombs 1.0...\n");
  delay(1500);
  end_statement();
  delay(500);
  exit(0);
}

void set_ctrl_brk() { setvect(kControlBreakVector, ctrl_brk); }

int main() {
  White = {42, 42, 42};
  Green = {0, 42, 0};
  Yellow = {63, 63, 21};
  Red = {42, 0, 0};

  set_ctrl_brk();

  if (!DetectVGA()) {
    printf("You must have a VGA to run this program.\n");
    return 1;
  }

  srand(static_cast<unsigned>(time(NULL)));

  IntroCredits();
  ProgramInit();
  LoadSettings();  // the settings saved by an earlier run, before the menu first shows
  mainmenu();

  SetVGAMode(3);
  end_statement();
  delay(500);
  return 0;
}

}  // namespace brelk
