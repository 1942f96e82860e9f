// When a real-time front end draws, and how long it sleeps: each frame the
// adapter finishes is drawn once, when the front end's clock reaches it,
// unless it is a still frame passed by (host/frame_view.h); while the
// program idles the front end sleeps until its clock reaches the end of the
// idle or, on a still screen, the idle horizon (Machine::idle_horizon),
// and input that ends the sleep early brings the pacing tick forward.
//
// The drawing and the clock are the front end's (FramePresenter): the
// window's are SDL's and its wall clock (host/window/window_run.cpp), the
// page's its canvas and the browser's clock (host/web/main.cpp), a test's
// a fake that records what it was asked, so these decisions are tested
// without a display.
#pragma once

#include <optional>

#include "host/frame_view.h"
#include "pc/machine.h"

namespace host {

// What frame pacing asks of a front end.
class FramePresenter {
 public:
  virtual ~FramePresenter() = default;
  // Shows `picture` if it differs from the one shown; true if anything was drawn.
  virtual bool present(const pc::Picture& picture) = 0;
  // Waits until the front end's clock reaches virtual time `now`, taking
  // input that arrives meanwhile; false if the front end went away
  // meanwhile and the frame is not to be drawn.
  virtual bool hold(pc::Nanos now) = 0;
  // Sleeps while virtual time `wake` is ahead of the front end's clock;
  // true if input ended the sleep early.
  virtual bool sleep_until(pc::Nanos wake) = 0;
  // The virtual time the front end's clock has reached.
  virtual pc::Nanos reached() const = 0;
};

class FramePacing {
 public:
  // What became of a finished frame.
  enum class Frame {
    kPassedBy,   // a still frame: neither looked at nor waited for
    kLeft,       // the front end went away while waiting for it
    kUnchanged,  // waited for and looked at: like the one shown
    kDrawn,      // waited for and drawn
  };

  FramePacing(pc::Machine& machine, FramePresenter& presenter)
      : machine_(machine), presenter_(presenter), view_(machine, [this](const pc::Picture& p) {
          return presenter_.present(p);
        }) {}

  // The machine's frame listener: the frame that ends now.
  Frame frame_ended();
  // The machine's idle hook: the program idles until `until`, and the
  // front end's tick is due at `tick_due`. Sleeps; if input woke the sleep
  // before the tick and before anything the machine does meanwhile but
  // pass still frames by, the whole millisecond the tick comes forward to
  // (frames are looked at again from there).
  std::optional<pc::Nanos> idle(pc::Nanos until, pc::Nanos tick_due);

  // Draws the frame at `now` if it changed; true if drawn.
  bool show(pc::Nanos now) { return view_.show(now); }
  // Something other than a frame end happens now (a tick, a key): frames
  // are looked at again.
  void stir() { view_.stir(); }
  // The picture shown last, drawn again (the front end's surface was
  // resized or exposed); true if drawn.
  bool redraw() { return view_.redraw(); }

 private:
  pc::Machine& machine_;
  FramePresenter& presenter_;
  FrameView view_;
};

}  // namespace host
