/*
 * Draws the text screens reached from the main menu, from tables of positioned lines over a
 * freshly tiled background. Each screen redraws the whole background on entry and again before it
 * returns, so no text is left behind. The paged screen runs its own key loop and remembers its
 * page between calls, while the other two draw once and wait for a single key. Only the paged
 * screen fades in and puts the menu items back itself; after the others, just the background is
 * left.
 */
#include "screens/STORY.h"

#include "assets/PAGEKEYS.h"
#include "panel/GAMEPAL.h"
#include "screens/BOMBFUNC.h"
#include "core/KEYS.h"
#include "screens/MAINMENU.h"
#include "vga/BITBLT.h"

namespace brelk {

using dos::kbhit;

namespace {

constexpr int kStoryColour = 14;
// Bounds both the PgDn key and the down arrow. A new page needs this raised together with a new
// case in draw_story_page.
constexpr int kLastPage = 2;
// Extended keys arrive with ascii 0 and are told apart by scan code. The number pad's 9 and 3
// share these two codes but carry a character when they type digits, so the key loop tests ascii
// as well.
constexpr unsigned char kScanPgUp = 0x49;
constexpr unsigned char kScanPgDn = 0x51;

// One line of text at a fixed place. Nothing here wraps text, so every line break on a page is a
// separate entry.
struct PAGE_LINE {
  int Row;
  int Column;  // -1: centred
  const char* Text;
};

const PAGE_LINE kInstructions[] = {
    {3, -1, "INSTRUCTIONS"},
    {7, 0, "Press:"},
    {9, 5, "F1 to toggle sound on and off"},
    {11, 5, "F2 to toggle sprite movement speed "},
    {12, 5, "   to high or low"},
    {14, 5, "F3 decrease game speed"},
    {16, 5, "F4 increase game speed"},
    {18, 5, "ESCape to quit current game "},
    {20, 5, "ENTER to replay previous level"},
};

const PAGE_LINE kStory[] = {
    {2, -1, "*** Brelk Attack ***"},
    {5, 1, "In BRELK ATTACK the computer uses"},
    {6, 1, "the keyboard to aim particle beam"},
    {7, 1, "weapons at a series of bombs which"},
    {8, 1, "are designated with alphanumeric "},
    {9, 1, "characters and other symbols on the"},
    {10, 1, "keyboard."},
    {11, 1, "Each time a key is pressed, the"},
    {12, 1, "computer finds the lowest, leftmost"},
    {13, 1, "bomb and destroys it.  The higher a"},
    {14, 1, "bomb is, the more points the user"},
    {15, 1, "gets when is is destroyed.  If all"},  // "is is": kept on purpose (docs/KEPT-ON-PURPOSE.md)
    {16, 1, "the bombs are destroyed before they"},
    {17, 1, "reach the RED section--turn red--"},
    {18, 1, "the player gets an extra shield."},
};

const PAGE_LINE kStoryContinued[] = {
    {3, 1, "The computer assumes that the users"},  // "the users has": kept on purpose (docs/KEPT-ON-PURPOSE.md)
    {4, 1, "has limited typing experience and"},
    {5, 1, "groups the letters in each wave in a"},
    {6, 1, "series to help the user learn the"},
    {7, 1, "keyboard.  The computer often groups"},
    {8, 1, "letters around the home row characters"},
    {9, 1, "'F' and 'J' so that the user can easily"},
    {10, 1, "anchor their fingers to the"},
    {11, 1, "center of the keyboard."},
};

// N is deduced from the array, so a table needs neither a count nor an end marker, and lines can
// be added freely.
template <int N>
void DrawLines(const PAGE_LINE (&Lines)[N], int Color) {
  for (const PAGE_LINE& Line : Lines) {
    if (Line.Column < 0) {
      CenterString(Line.Text, Line.Row, Color);
    } else {
      DrawString(Line.Text, Line.Row, Line.Column, Color);
    }
  }
}

// The clear has to come first, since it would wipe out the tiles.
void NewBackdrop() {
  ClearMode13hScreen();
  draw_mode13_tiles();
}

}  // namespace

void draw_story_page(int page) {
  NewBackdrop();
  switch (page) {
    case 0:
      DrawLines(kInstructions, kStoryColour);
      break;
    case 1:
      DrawLines(kStory, kStoryColour);
      break;
    case 2:
      DrawLines(kStoryContinued, kStoryColour);
      break;
    // Returns before the footer and arrows, so an unknown page shows no text at all.
    default:
      return;
  }
  DrawString("Press ESC to return.", 24, 1, kStoryColour);
  unsigned char* Screen = MK_FP(kVideoSegment, 0);
  // The arrows show which keys will work: page 0 gets only the down arrow, page 1 both, page 2
  // only the up arrow.
  if (page < kLastPage) BltLinear(PG_DOWN, 290, 190, Screen);
  if (page > 0) BltLinear(PG_UP, 260, 190, Screen);
}

void draw_story() {
  // Static, so it outlives the call. The key loop keeps it within 0 to kLastPage, which lets the
  // next visit draw it unchecked.
  static int page = 0;
  // The menu is at full brightness: its palette becomes the fade target.
  BlackOutNewScreen();
  // Drawn while the screen is black, so the page appears only through the fade. Later page turns
  // redraw at full brightness.
  draw_story_page(page);
  FadeIn(1500);
  KEY_CODE temp;
  do {
    while (!kbhit()) {
    }
    temp = keycode();
    // The limit is tested before the step: on page 2, PgDn fails 2 < 2, so the page is neither
    // changed nor redrawn.
    if (temp.ascii == 0 && temp.scan == kScanPgUp && page > 0) {
      --page;
      draw_story_page(page);
    } else if (temp.ascii == 0 && temp.scan == kScanPgDn && page < kLastPage) {
      ++page;
      draw_story_page(page);
    }
  } while (temp.ascii != kEscape);
  NewBackdrop();
  drawmenu('3');
}

void Credits() {
  NewBackdrop();
  CenterString("BRELK ATTACK", 3, 2);
  CenterString("Program code: the BRELK ATTACK team", 5, 14);
  CenterString("Sound effects: the BRELK ATTACK team", 7, 4);
  static const PAGE_LINE kNote[] = {
      {9, 2, "Note:"},
      {10, 2, "The idea came from learning to type:"},
      {11, 2, "a typing drill is dull, a game is not."},
      {12, 2, "So every key became a target, and"},
      {13, 2, "every level a few keys around the"},
      {14, 2, "home row, F and J, growing outward"},
      {15, 2, "until the whole keyboard is in play."},
      {16, 2, "Bombs that fall reward a quick hand"},
      {17, 2, "with points and punish a slow one"},
      {18, 2, "with lost shields, and so the fingers"},
      {19, 2, "learn where the keys are without the"},
      {20, 2, "eyes looking down at the keyboard."},
  };
  DrawLines(kNote, 1);
  DrawString("Press ESCape to return to Main Menu", 23, 3, 4);
  GetWholeKey();
  NewBackdrop();
}

void OrderGame() {
  NewBackdrop();
  CenterString("BRELK ATTACK", 1, 4);
  CenterString("Game Ordering Information", 3, 4);
  // The file names are plain text here, so renaming a data file means editing these lines too.
  static const PAGE_LINE kBody[] = {
      {5, 3, "There is nothing to order: BRELK"},
      {6, 3, "ATTACK is free software under the"},
      {7, 3, "MIT licence. Use it, copy it, change"},
      {8, 3, "it and give it away, as you like,"},
      {9, 3, "keeping the licence notice with it."},
      {10, 3, "Get the source where you got this"},
      {11, 3, "game; its LICENSE file has the terms."},
      {14, 3, "To build and play on Debian or"},
      {15, 3, "Ubuntu, run scripts/play in the"},
      {16, 3, "source folder; scripts/test tests it."},
      {18, 5, "Files: HI_SCORE.DAT, SETTINGS.DAT"},
      {19, 5, "and lev1.dat, in brelk-attack under"},
      {20, 5, "$XDG_DATA_HOME or ~/.local/share."},
  };
  DrawLines(kBody, kStoryColour);
  DrawString("Press ESCape to return to Main Menu", 24, 3, 4);
  GetWholeKey();
  NewBackdrop();
}

}  // namespace brelk
