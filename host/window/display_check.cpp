/*
 * Decides from environment variables which SDL video drivers to offer, and words the line to print
 * when no window can be opened. Both the choice made before SDL starts and the failure line
 * written afterwards ask wayland_unreachable, so they agree on whether a Wayland display was worth
 * trying. The variables travel in a struct, so that either can be worked out for an environment
 * other than the process's own.
 */
#include "host/window/display_check.h"

#include <SDL.h>

#include <cstdlib>

#include "host/terminal_text.h"

namespace host::window {

namespace {

constexpr const char* kHeadlessHint = "--headless runs without a window";

// A variable set to an empty string counts as not set.
bool set(const char* value) { return value && *value; }

std::string named(const char* variable, const char* value) { return std::string(variable) + "=" + printable(value); }

}  // namespace

DisplayEnvironment process_display_environment() {
  DisplayEnvironment env;
  // These are getenv's own pointers, not copies: a later change to the environment can leave them
  // stale.
  env.video_driver = std::getenv("SDL_VIDEODRIVER");
  env.display = std::getenv("DISPLAY");
  env.wayland_display = std::getenv("WAYLAND_DISPLAY");
  env.wayland_socket = std::getenv("WAYLAND_SOCKET");
  env.runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  return env;
}

std::string wayland_unreachable(const DisplayEnvironment& env) {
  if (!set(env.wayland_display) || set(env.wayland_socket) || env.wayland_display[0] == '/') return {};
  if (set(env.runtime_dir) && env.runtime_dir[0] == '/') return {};
  const std::string runtime = set(env.runtime_dir) ? named("XDG_RUNTIME_DIR", env.runtime_dir) + ", which is not an absolute path"
                                                   : std::string("XDG_RUNTIME_DIR, which is not set");
  return named("WAYLAND_DISPLAY", env.wayland_display) + " is a socket in " + runtime;
}

VideoChoice choose_video_drivers(const DisplayEnvironment& env) {
  VideoChoice choice;
  if (set(env.video_driver)) return choice;
  if (set(env.display)) choice.drivers = "x11";
  const std::string unreachable = wayland_unreachable(env);
  // With DISPLAY set as well the list becomes "x11,wayland"; a Wayland display that cannot be
  // reached is left out, and is a problem only if X11 is not offered either.
  if (set(env.wayland_display) && unreachable.empty()) {
    choice.drivers += choice.drivers.empty() ? "wayland" : ",wayland";
  }
  if (!choice.drivers.empty()) return choice;
  if (!unreachable.empty()) {
    choice.problem = "no display to open the window on (" + unreachable + "); " + kHeadlessHint;
  } else {
    choice.problem = std::string("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); ") +
                     kHeadlessHint;
  }
  return choice;
}

std::string prepare_video_driver() {
  const VideoChoice choice = choose_video_drivers(process_display_environment());
  if (!choice.drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.drivers.c_str());
  return choice.problem;
}

std::string video_start_failure(const std::string& sdl_error, const DisplayEnvironment& env) {
  // SDL says "x11 not available" (its drivers' names) when no driver it
  // was offered found a display to use; any other reason is its own.
  const bool none_answered = sdl_error == "No available video device" ||
                             (sdl_error.size() > 14 && sdl_error.compare(sdl_error.size() - 14, 14, " not available") == 0);
  // With DISPLAY=:0, WAYLAND_DISPLAY=wayland-0 and no runtime directory, where is " on
  // DISPLAY=:0", why is "no display answers there", and also tells that Wayland was not tried
  // because XDG_RUNTIME_DIR is not set.
  std::string where;
  std::string why;
  std::string also;
  if (set(env.video_driver)) {
    where = " with " + named("SDL_VIDEODRIVER", env.video_driver);
    why = none_answered ? "that video driver found nothing to show a window on" : sdl_error;
  } else {
    const std::string unreachable = wayland_unreachable(env);
    if (set(env.display)) where = " on " + named("DISPLAY", env.display);
    if (set(env.wayland_display) && unreachable.empty()) {
      where += std::string(where.empty() ? " on " : " or ") + named("WAYLAND_DISPLAY", env.wayland_display);
    }
    why = none_answered ? "no display answers there" : sdl_error;
    if (!unreachable.empty()) also = " (not tried: " + unreachable + ")";
  }
  return "cannot open a window" + where + ": " + why + also + "; " + kHeadlessHint;
}

}  // namespace host::window
