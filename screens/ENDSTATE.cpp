/*
 * Prints the farewell screen by placing each piece at an absolute text position with gotoxy. The
 * frame is drawn first and the text is then written inside it from two tables, the body at column
 * 4 and the sign-off at column 36. Line lengths in both tables are checked at compile time against
 * the frame's right side, so the box width, the columns and that check have to change together.
 */
#include "screens/ENDSTATE.h"

#include "pc/runtime.h"

namespace brelk {

using dos::gotoxy;
using dos::printf;
using dos::putch;

namespace {

// Double-line box characters of the PC character set.
constexpr int kTopLeft = 0xC9;
constexpr int kTopRight = 0xBB;
constexpr int kBottomLeft = 0xC8;
constexpr int kBottomRight = 0xBC;
constexpr int kHorizontal = 0xCD;
constexpr int kVertical = 0xBA;

void PutAt(int x, int y, int c) {
  gotoxy(x, y);
  putch(c);
}

// The text goes through "%s", so a percent sign in a message prints as itself.
void PrintAt(int x, int y, const char* text) {
  gotoxy(x, y);
  printf("%s", text);
}

// The lines of the message after the first, with their rows. Column 4 lines
// fit between the frame's sides (at most 75 characters), column 36 lines at
// most 43.
struct MessageLine {
  int Row;
  const char* Text;
};

constexpr MessageLine kBody[] = {
    {5, "Every bomb that falls carries a key of the keyboard. Type that key and"},
    {6, "the lowest bomb carrying it is destroyed; the higher it is when you hit"},
    {7, "it, the more points it scores."},
    {9, "Twelve levels each bring their own set of keys, and the keyboard under"},
    {10, "the playfield lights them up and shows how close each key's bombs are"},
    {11, "to the ground. Keep your eyes on the screen and let your fingers find"},
    {12, "the keys: that is how touch typing is learnt."},
    {13, "The ten best scores are kept in the hall of fame, in HI_SCORE.DAT next"},
    {14, "to the game, so your best games will be waiting for you next time."},
};

constexpr MessageLine kSignOff[] = {
    {15, "A few minutes of practice every day"},
    {16, "will make your fingers fly. Keep it up!"},
    {17, "-- the BRELK ATTACK team"},
};

// The last character lands on column + length - 1 and may reach 78 at most, since the frame's
// right side stands at 79. From column 36, a 39-character line ends at 74 and passes. Rows are not
// checked.
constexpr bool FitsFrom(const MessageLine* lines, int count, int column) {
  for (int i = 0; i < count; ++i) {
    int length = 0;
    while (lines[i].Text[length] != '\0') ++length;
    if (column + length - 1 > 78) return false;
  }
  return true;
}
static_assert(FitsFrom(kBody, sizeof kBody / sizeof kBody[0], 4), "a body line runs into the frame");
static_assert(FitsFrom(kSignOff, sizeof kSignOff / sizeof kSignOff[0], 36), "a sign-off line runs into the frame");

}  // namespace

void drawbox(int x1, int y1, int x2, int y2) {
  PutAt(x1, y1, kTopLeft);
  PutAt(x1, y2, kBottomLeft);
  PutAt(x2, y1, kTopRight);
  PutAt(x2, y2, kBottomRight);
  // Both edge loops leave out the corners; for the farewell frame they cover columns 2 to 78 and
  // rows 2 to 17.
  for (int x = x1 + 1; x < x2; ++x) {
    PutAt(x, y1, kHorizontal);
    PutAt(x, y2, kHorizontal);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutAt(x1, y, kVertical);
    PutAt(x2, y, kVertical);
  }
}

void end_statement() {
  drawbox(1, 1, 79, 18);
  PrintAt(4, 3, "THANK YOU for playing 'BRELK ATTACK'  -- an intuitive Typing Tutor");
  for (const MessageLine& line : kBody) PrintAt(4, line.Row, line.Text);
  for (const MessageLine& line : kSignOff) PrintAt(36, line.Row, line.Text);
  // Column 80 lies just right of the frame's corner, so output that follows does not overwrite the
  // box.
  gotoxy(80, 18);
}

}  // namespace brelk
