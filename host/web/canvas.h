// The pictures on the page's canvas: only the rows that look different from
// what it shows are drawn (host/changed_rows.h), turned into RGBA and handed
// to the page (host/web/page.js). Which frames are drawn, and which pass by
// unseen on a still screen, host::FrameView decides, as in the window.
#pragma once

#include <cstdint>
#include <vector>

#include "host/changed_rows.h"
#include "pc/machine.h"

namespace host::web {

class Canvas {
 public:
  // Draws the rows of `p` that look different from the canvas; true if any did.
  bool draw(const pc::Picture& p);

 private:
  ShownPicture shown_;  // what the canvas shows
  std::vector<std::uint32_t> rgba_;  // the canvas's RGBA pixels
};

}  // namespace host::web
