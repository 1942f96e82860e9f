// The exit message: a double-line frame on the 80x25 text screen with the
// farewell text inside, drawn through the console after text mode is set.
#pragma once

namespace brelk {

// A double-line frame with corners at columns x1, x2 and rows y1, y2 (1-based).
void drawbox(int x1, int y1, int x2, int y2);
// The framed farewell message; leaves the cursor at column 80, row 18.
void end_statement();

}  // namespace brelk
