// Kept apart from the rest of the front end: SDL_syswm.h brings in Xlib,
// whose macros (KeyPress, None, Status...) clash with ordinary names.
#include "host/window/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <thread>

namespace host::window {

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display) {
    fd_ = ConnectionNumber(info.info.x11.display);
    display_ = info.info.x11.display;
    // Xlib's count of the events it has read already, from the library SDL
    // has loaded (the program does not link Xlib itself).
    xlib_ = SDL_LoadObject("libX11.so.6");
    if (xlib_) events_queued_ = reinterpret_cast<EventsQueued>(SDL_LoadFunction(xlib_, "XEventsQueued"));
  }
#else
  (void)window;
#endif
}

EventWait::~EventWait() {
  if (xlib_) SDL_UnloadObject(xlib_);
}

bool EventWait::events_waiting() const {
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
  if (!display_ || !events_queued_) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
  return events_queued_(display_, QueuedAlready) > 0;
#else
  return true;
#endif
}

bool EventWait::wait_until(std::chrono::steady_clock::time_point deadline, std::chrono::steady_clock::time_point now,
                           bool watch) const {
  if (fd_ < 0 || !watch) {
    if (deadline > now) std::this_thread::sleep_until(deadline);
    return false;
  }
  for (;;) {
    const auto ns = std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count(), 0);
    const timespec timeout{static_cast<std::time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd connection{fd_, POLLIN, 0};
    const int ready = ::ppoll(&connection, 1, &timeout, nullptr);
    if (ready > 0) return true;
    if (ready == 0) return false;
    const int error = errno;
    now = std::chrono::steady_clock::now();
    if (error != EINTR) {
      // Not a connection to watch after all: sleep as elsewhere.
      std::this_thread::sleep_until(deadline);
      return false;
    }
  }
}

}  // namespace host::window
