// Kept apart from the rest of the front end: SDL_syswm.h brings in Xlib,
// whose macros (KeyPress, None, Status...) clash with ordinary names.
#include "host/window/window_gone.h"

#include <SDL_syswm.h>

#include <atomic>

namespace host::window {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);

// The handler is one for the process, so its state is too. Xlib calls it
// on the thread that reads the connection, the main thread here.
Display* g_display = nullptr;
::Window g_window = 0;
ErrorHandler g_previous = nullptr;
std::atomic<bool> g_gone{false};

extern "C" int on_x_error(Display* display, XErrorEvent* error) {
  if (display == g_display && error->resourceid == g_window &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    g_gone.store(true);
    return 0;
  }
  return g_previous ? g_previous(display, error) : 0;
}
#endif

}  // namespace

WindowGone::WindowGone(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      !info.info.x11.display) {
    return;
  }
  xlib_ = SDL_LoadObject("libX11.so.6");
  const auto set_handler = xlib_ ? reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib_, "XSetErrorHandler")) : nullptr;
  if (!set_handler) return;
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  g_gone.store(false);
  g_previous = set_handler(on_x_error);
  installed_ = true;
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

WindowGone::~WindowGone() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (installed_) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    if (const auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(xlib_, "XSync"))) sync(g_display, False);
    const auto set_handler = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(xlib_, "XSetErrorHandler"));
    // Put back what was there, unless someone has taken the handler since.
    const ErrorHandler current = set_handler(g_previous);
    if (current != on_x_error) set_handler(current);
    g_display = nullptr;
    g_window = 0;
    g_previous = nullptr;
  }
#endif
  if (xlib_) SDL_UnloadObject(xlib_);
}

bool WindowGone::take(const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (installed_ && event.type == SDL_SYSWMEVENT && event.syswm.msg && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == g_window) g_gone.store(true);
  }
  return gone();
#else
  (void)event;
  return false;
#endif
}

bool WindowGone::gone() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return installed_ && g_gone.load();
#else
  return false;
#endif
}

}  // namespace host::window
