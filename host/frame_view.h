// The frames a front end shows, and when it need not look at them: each
// frame the adapter finishes is given to the front end's drawing if it
// differs from the one shown.
//
// A still screen: when the frame just shown was like the one before and
// the program goes idle, the picture the adapter holds then is the picture
// of every frame up to the idle horizon (Machine::idle_horizon). Those
// frames need neither a look nor a wake-up of their own: the pacing sleeps
// over them to the horizon, and they pass by without a scan.
#pragma once

#include <functional>
#include <utility>

#include "pc/machine.h"

namespace host {

class FrameView {
 public:
  // `draw` shows a picture (what it does with one like the last it was
  // given is its own affair); true if it drew anything.
  using Draw = std::function<bool(const pc::Picture&)>;

  FrameView(pc::Machine& machine, Draw draw) : machine_(machine), draw_(std::move(draw)) {}

  // Draws the picture on the monitor at `now` if it changed; true if drawn.
  bool show(pc::Nanos now);
  // A frame at `now` that is known to look like the one shown.
  bool still_at(pc::Nanos now) const { return now < still_until_; }
  // The program idles from `now` with nothing but frame ends before
  // `horizon`: until when the frames are like the one shown (`now` if they
  // may not be). Looks only when the last frame was unchanged.
  pc::Nanos still_until(pc::Nanos now, pc::Nanos horizon);
  // Something other than a frame end is about to happen before the
  // horizon (a key enters, the tick came forward): frames are looked at again.
  void stir() { still_until_ = 0; }
  // The picture shown last, given to the drawing again (the window was
  // resized or exposed); true if drawn.
  bool redraw() { return draw(); }

 private:
  bool draw() {
    presented_ = true;
    return draw_(picture_);
  }

  pc::Machine& machine_;
  Draw draw_;
  pc::Picture picture_;
  bool presented_ = false;     // picture_ has been given to the drawing
  bool unchanged_ = false;     // the last frame looked at was like the one before
  pc::Nanos still_until_ = 0;  // frames before this are like the one shown
};

}  // namespace host
