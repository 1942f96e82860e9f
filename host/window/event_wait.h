// Waiting for the wall clock while keeping an ear on the window system.
//
// Taking SDL's events means several system calls even when there are none
// (a few dozen microseconds a time), so the pacing tick does not take them
// on every tick. Where SDL talks to an X server, the wait itself watches the
// connection to the server and ends as soon as input arrives on it: the
// front end then takes the events, and otherwise takes them only now and
// then (for what reaches SDL another way). Elsewhere the wait is a plain
// sleep and the front end takes events on every tick.
#pragma once

#include <SDL.h>

#include <chrono>

namespace host::window {

class EventWait {
 public:
  // Finds the connection behind `window` (X11 only).
  explicit EventWait(SDL_Window* window);
  ~EventWait();
  EventWait(const EventWait&) = delete;
  EventWait& operator=(const EventWait&) = delete;

  // Whether waits end when the window system has input.
  bool watches_connection() const { return fd_ >= 0; }

  // Whether events may wait unseen by the connection's watch: already read
  // off the connection (drawing reads the server's replies, and with them
  // the events that came first) or queued in SDL. Reads nothing itself.
  // Always true where waits do not watch the connection.
  bool events_waiting() const;

  // Sleeps until `deadline` (`now` is the time now); returns true if it
  // ended early because the window system's connection has input (and
  // `watch` was set). A deadline already passed still looks for input.
  bool wait_until(std::chrono::steady_clock::time_point deadline, std::chrono::steady_clock::time_point now,
                  bool watch) const;

 private:
  int fd_ = -1;
  void* display_ = nullptr;  // the X11 display (Xlib kept out of this header)
  using EventsQueued = int (*)(void* display, int mode);
  EventsQueued events_queued_ = nullptr;
  void* xlib_ = nullptr;
};

}  // namespace host::window
