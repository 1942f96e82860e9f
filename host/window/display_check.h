// Which display the window goes to, decided before SDL starts its video.
//
// Left to itself, SDL falls back to a driver that shows nothing (offscreen,
// dummy) when it reaches no display, and the program would then run
// invisibly. So unless the user chose a driver (SDL_VIDEODRIVER, which is
// then respected as it is), SDL is offered only the window systems the
// environment names: X11 when DISPLAY is set, Wayland when WAYLAND_DISPLAY
// is, in SDL's own order. With neither there is no display, and the window
// front end says so at once instead of starting.
//
// Wayland is offered only when it can be reached: a WAYLAND_DISPLAY that is
// a name (`wayland-0`, not a path) is a socket in XDG_RUNTIME_DIR, and
// without an absolute XDG_RUNTIME_DIR there is nothing to connect to (the
// Wayland library would print its own complaint on the terminal before the
// front end's line). A connection handed over in WAYLAND_SOCKET needs
// neither.
#pragma once

#include <string>

namespace host::window {

// The environment variables the choice looks at; each may be null (unset).
struct DisplayEnvironment {
  const char* video_driver = nullptr;     // SDL_VIDEODRIVER
  const char* display = nullptr;          // DISPLAY
  const char* wayland_display = nullptr;  // WAYLAND_DISPLAY
  const char* wayland_socket = nullptr;   // WAYLAND_SOCKET
  const char* runtime_dir = nullptr;      // XDG_RUNTIME_DIR
};

// This process's values.
DisplayEnvironment process_display_environment();

struct VideoChoice {
  std::string drivers;  // for SDL's video driver hint; empty: SDL's or the user's choice stands
  std::string problem;  // one line if there is no display to use, else empty
};

VideoChoice choose_video_drivers(const DisplayEnvironment& env);

// Why the Wayland display the environment names cannot be reached, or an
// empty string (also when it names none).
std::string wayland_unreachable(const DisplayEnvironment& env);

// Makes the choice for this process's environment and hands it to SDL;
// call before SDL_Init. Returns the problem line, or an empty string.
std::string prepare_video_driver();

// The line to print when SDL's video did not start (`sdl_error` is SDL's
// reason), naming the display that was tried and why in plain words: SDL's
// "x11 not available" says that no display answered there.
std::string video_start_failure(const std::string& sdl_error, const DisplayEnvironment& env);

}  // namespace host::window
