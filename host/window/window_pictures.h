// The pictures in the window, drawn by the presenter (host/window/presenter.h).
// Setting BRELK_FRAME_LOG=FILE in the environment writes the virtual time
// (ns) of each new picture drawn to FILE, one a line (redraws of the
// picture shown, after the window changed, are not listed); with
// BRELK_REPORT_FIRST_FRAME set (and not 0), standard error says how long
// after the launch the first picture was shown. Which frames are drawn, and
// which pass by unseen on a still screen, host::FramePacing decides.
#pragma once

#include <SDL.h>

#include <chrono>
#include <fstream>
#include <ostream>
#include <string_view>

#include "host/window/presenter.h"
#include "pc/vga/vga.h"

namespace host::window {

class WindowPictures {
 public:
  using Clock = std::chrono::steady_clock;

  WindowPictures(SDL_Window* window, std::ostream& err);

  // Shows `picture` if it differs from the one shown; true if drawn.
  bool present(const pc::Picture& picture);
  // A new picture was drawn for the frame at `now`.
  void drawn(pc::Nanos now) {
    if (log_.is_open()) log_ << now << '\n' << std::flush;
  }
  // The window needs a full redraw (resized, exposed, fullscreen).
  void invalidate() { presenter_.invalidate(); }
  // The notice in a band over the picture ("": none), at once.
  void set_notice(std::string_view text) { presenter_.set_notice(text); }
  void set_launched(Clock::time_point launched) { launched_ = launched; }

 private:
  Presenter presenter_;
  std::ostream& err_;
  const bool report_first_frame_;
  bool first_frame_reported_ = false;
  Clock::time_point launched_{};
  std::ofstream log_;
};

}  // namespace host::window
