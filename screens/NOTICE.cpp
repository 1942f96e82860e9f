/*
 * Runs one timed message screen from mode set to black palette, holding the caller until it ends.
 */
#include "screens/NOTICE.h"

#include "core/SAVEFILE.h"
#include "panel/GAMEPAL.h"
#include "screens/BOMBFUNC.h"
#include "vga/VGA.h"

namespace brelk {

namespace {

constexpr int kNoticeRow = 12;
constexpr int kNoticeColour = 14;
constexpr unsigned kNoticeMillis = 2000;

}  // namespace

void ShowNotice(const char* Line) {
  SetMode13h();
  draw_mode13_tiles();
  // Must follow the mode set, whose palette it keeps as the fade-in's target.
  BlackOutNewScreen();
  CenterString(Line, kNoticeRow, kNoticeColour);
  FadeIn(500);
  dos::delay(kNoticeMillis);
  while (TakeWaitingKey()) {
  }
  FadeOut(500);
  TellStandardError(Line);
}

}  // namespace brelk
