// Which display the window goes to, decided before SDL starts its video.
//
// Left to itself, SDL falls back to a driver that shows nothing (offscreen,
// dummy) when it reaches no display, and the program would then run
// invisibly. So unless the user chose a driver (SDL_VIDEODRIVER, which is
// then respected as it is), SDL is offered only the window systems the
// environment names: X11 when DISPLAY is set, Wayland when WAYLAND_DISPLAY
// is, in SDL's own order. With neither there is no display, and the window
// front end says so at once instead of starting.
#pragma once

#include <string>

namespace host::window {

struct VideoChoice {
  std::string drivers;  // for SDL's video driver hint; empty: SDL's or the user's choice stands
  std::string problem;  // one line if there is no display to use, else empty
};

// The choice for these environment values (each may be null).
VideoChoice choose_video_drivers(const char* user_driver, const char* display, const char* wayland_display);

// Makes the choice for this process's environment and hands it to SDL;
// call before SDL_Init. Returns the problem line, or an empty string.
std::string prepare_video_driver();

// The line to print when SDL's video did not start (`sdl_error` is SDL's
// reason), naming the display that was tried.
std::string video_start_failure(const std::string& sdl_error);

}  // namespace host::window
