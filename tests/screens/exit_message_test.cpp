// The framed exit message on the 80x25 text screen.
#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "screens/ENDSTATE.h"
#include "vga/VGA.h"

namespace {

// Runs the text-screen drawing code on an emulated PC and reads the characters back out of its
// text memory. Each test gets its own machine, put into text mode 3 before the test body runs. One
// test compares every cell of the screen with a computed box; the other checks the exit message by
// its frame, its text, its blank areas and the final cursor position.
struct TextScreenTest : ::testing::Test {
  pc::Machine m;
  // Declared after the machine it refers to, so it is destroyed first.
  pc::MachineScope scope{m};
  std::string out;

  void SetUp() override {
    m.set_output([this](std::string_view s) { out += s; }, [](std::string_view) {});
    brelk::SetVGAMode(3);
  }
  // Row and column 1-based, as gotoxy counts them.
  int at(int x, int y) { return m.bios().text_char(y - 1, x - 1); }
  std::string text(int x, int y, int length) {
    std::string s;
    for (int i = 0; i < length; ++i) s += static_cast<char>(at(x + i, y));
    return s;
  }
  int count_on_screen(int c) {
    int n = 0;
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) n += at(x, y) == c;
    return n;
  }
};

TEST_F(TextScreenTest, DrawboxPutsCornersEdgesAndNothingElse) {
  struct Box {
    int x1, y1, x2, y2;
  };
  // The last box is 2 by 2: it has no cells between its corners, so no edge character may appear.
  for (const Box b : {Box{1, 1, 79, 18}, Box{10, 5, 14, 8}, Box{3, 20, 4, 21}}) {
    SCOPED_TRACE(b.x1 * 1000 + b.y1);
    // Setting the mode again clears the previous box, whose characters would otherwise fail the
    // blank check.
    brelk::SetVGAMode(3);
    brelk::drawbox(b.x1, b.y1, b.x2, b.y2);
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) {
        const bool left = x == b.x1, right = x == b.x2, top = y == b.y1, bottom = y == b.y2;
        const bool inside_x = x > b.x1 && x < b.x2, inside_y = y > b.y1 && y < b.y2;
        int expected = ' ';
        if (left && top) expected = 0xC9;
        else if (right && top) expected = 0xBB;
        else if (left && bottom) expected = 0xC8;
        else if (right && bottom) expected = 0xBC;
        else if ((top || bottom) && inside_x) expected = 0xCD;
        else if ((left || right) && inside_y) expected = 0xBA;
        // An untouched cell may read 0 instead of a space; both count as blank.
        const int got = at(x, y);
        ASSERT_EQ(got == 0 ? ' ' : got, expected) << "at column " << x << " row " << y;
      }
  }
}

TEST_F(TextScreenTest, EndStatementFramesTheMessageAndLeavesTheCursorRightOfTheFrame) {
  brelk::end_statement();

  // Columns 2..78 give 77 cells per horizontal edge, rows 2..17 give 16 per vertical one. With the
  // position checks below, these totals rule out stray edge characters elsewhere.
  EXPECT_EQ(count_on_screen(0xCD), 2 * 77);
  EXPECT_EQ(count_on_screen(0xBA), 2 * 16);
  for (int x = 2; x <= 78; ++x) {
    EXPECT_EQ(at(x, 1), 0xCD);
    EXPECT_EQ(at(x, 18), 0xCD);
  }
  for (int y = 2; y <= 17; ++y) {
    EXPECT_EQ(at(1, y), 0xBA);
    EXPECT_EQ(at(79, y), 0xBA);
  }
  EXPECT_EQ(at(1, 1), 0xC9);
  EXPECT_EQ(at(79, 1), 0xBB);
  EXPECT_EQ(at(1, 18), 0xC8);
  EXPECT_EQ(at(79, 18), 0xBC);

  const std::string first = "THANK YOU for playing 'BRELK ATTACK'  -- an intuitive Typing Tutor";
  EXPECT_EQ(text(4, 3, static_cast<int>(first.size())), first);

  // Text starts at column 4 on rows 5-7 and 9-14, at column 36 on rows
  // 15-17; rows 2, 4 and 8 are empty inside the frame.
  auto blank = [&](int x, int y) { return at(x, y) == ' ' || at(x, y) == 0; };
  for (int y : {5, 6, 7, 9, 10, 11, 12, 13, 14}) {
    EXPECT_FALSE(blank(4, y)) << y;
    for (int x = 2; x <= 3; ++x) EXPECT_TRUE(blank(x, y)) << y;
  }
  for (int y : {15, 16, 17}) {
    EXPECT_FALSE(blank(36, y)) << y;
    for (int x = 2; x <= 35; ++x) EXPECT_TRUE(blank(x, y)) << y;
  }
  for (int y : {2, 4, 8})
    for (int x = 2; x <= 78; ++x) EXPECT_TRUE(blank(x, y)) << x << "," << y;
  for (int y = 19; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) EXPECT_TRUE(blank(x, y)) << x << "," << y;

  // The hall of fame's file is named in the message.
  std::string all;
  // Rows are joined without separators; a cell holding 0 stays in the string and does not end the
  // search.
  for (int y = 1; y <= 18; ++y) all += text(1, y, 80);
  EXPECT_NE(all.find("HI_SCORE.DAT"), std::string::npos);

  // The cursor counts from 0, so this is column 80, row 18 in gotoxy terms, one cell right of the
  // bottom right corner.
  EXPECT_EQ(m.bios().cursor_column(), 79);
  EXPECT_EQ(m.bios().cursor_row(), 17);
}

}  // namespace
