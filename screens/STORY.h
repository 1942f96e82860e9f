// The read-only screens of the main menu: the instruction and story pages
// (item 3), the credits (item 6) and the information screen (item 7).
#pragma once

namespace brelk {

// The paged instructions and story, faded in over the menu; PgUp and PgDn
// turn the pages, Esc leaves. The page shown is kept for the next visit. On
// leaving it draws the main menu's items with item 3 highlighted.
void draw_story();
// Clears the screen, draws a new backdrop and page `page` (0, 1 or 2; any
// other value leaves only the backdrop).
void draw_story_page(int page);
// The credits screen; any key returns, leaving a new backdrop.
void Credits();
// The information screen: what the program is, how to get and build it and
// where it keeps its files. Any key returns, leaving a new backdrop.
void OrderGame();

}  // namespace brelk
