#include "screens/INTRO.h"

#include "panel/GAMEPAL.h"
#include "screens/BOMBFUNC.h"
#include "vga/VGA.h"

namespace brelk {

using dos::delay;

void IntroCredits() {
  SetMode13h();
  draw_mode13_tiles();
  BlackOutNewScreen();  // BlackPalette is already black: zero from program start

  CenterString("BRELK ATTACK", 5, 2);
  CenterString("by", 7, 2);
  CenterString("the BRELK ATTACK team", 9, 2);
  CenterString("Version 1.0", 16, 14);

  // Each step is followed by a key check; a key ends the intro at once,
  // leaving the palette as it then is.
  if (TakeWaitingKey()) return;
  FadeIn(1500);
  if (TakeWaitingKey()) return;
  delay(1500);
  if (TakeWaitingKey()) return;
  delay(1500);
  if (TakeWaitingKey()) return;
  delay(1500);
  if (TakeWaitingKey()) return;
  FadeOut(1500);
  if (TakeWaitingKey()) return;
  delay(500);
}

}  // namespace brelk
