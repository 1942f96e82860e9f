// Noticing that the window was destroyed from outside.
//
// On X11 any client may destroy another's window without asking it to
// close (`xdotool windowclose`, a window manager's "kill"): the X server
// unmaps it, sends DestroyNotify, and from then on every request that names
// the window (drawing into it, its input focus, hiding it) fails with a
// BadWindow or BadDrawable error. Xlib reports errors to one handler per
// process; SDL's passes them on to Xlib's default, which prints "X Error of
// failed request" and exits the process with 1, so the program would end in
// the middle, its exit screen unprinted.
//
// While a WindowGone lives it holds the process's X error handler: an error
// of that kind about the window is taken as the sign that the window is
// gone and goes no further; every other error goes on to the handler that
// was there before, as it would have. It also has SDL pass the window
// system's own events on (SDL_SYSWMEVENT), to see the DestroyNotify itself.
// The front end then leaves as if the window had been closed, without
// asking anything more of the window. Elsewhere than on X11 it does nothing.
#pragma once

#include <SDL.h>

namespace host::window {

class WindowGone {
 public:
  // Watches `window`; keep it alive until SDL has destroyed the window
  // (destroying a window that is gone gives an error too) and end it before
  // SDL quits.
  explicit WindowGone(SDL_Window* window);
  // Waits for the server's answers to every request made so far, so that
  // their errors still come here, and puts the previous handler back.
  ~WindowGone();
  WindowGone(const WindowGone&) = delete;
  WindowGone& operator=(const WindowGone&) = delete;

  // Takes note of `event` (every event taken should be shown it); true if
  // the window is known to be gone, by this event or before.
  bool take(const SDL_Event& event);
  // Whether the window is known to be gone: its DestroyNotify seen, or a
  // request on it refused because it no longer exists.
  bool gone() const;

 private:
  void* xlib_ = nullptr;  // libX11, as SDL loaded it (the program does not link it)
  bool installed_ = false;
};

}  // namespace host::window
