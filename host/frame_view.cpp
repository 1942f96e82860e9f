#include "host/frame_view.h"

#include <algorithm>

namespace host {

bool FrameView::show(pc::Nanos now) {
  if (still_at(now)) return false;
  // A picture as it was needs no look from the drawing: it has it already.
  if (!machine_.vga().scan_out(now, picture_) && presented_) {
    unchanged_ = true;
    return false;
  }
  unchanged_ = false;
  return draw();
}

pc::Nanos FrameView::still_until(pc::Nanos now, pc::Nanos horizon) {
  if (still_at(now)) return still_until_;
  if (!unchanged_ || horizon <= now) return now;
  if (machine_.vga().scan_out(now, picture_)) {
    // Something changed since that frame: the next frame shows it.
    unchanged_ = false;
    presented_ = false;
    return now;
  }
  still_until_ = std::min(horizon, machine_.vga().picture_steady_until(now));
  return still_until_;
}

}  // namespace host
