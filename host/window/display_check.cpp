#include "host/window/display_check.h"

#include <SDL.h>

#include <cstdlib>

namespace host::window {

namespace {

constexpr const char* kHeadlessHint = "--headless runs without a window";

bool set(const char* value) { return value && *value; }

}  // namespace

VideoChoice choose_video_drivers(const char* user_driver, const char* display, const char* wayland_display) {
  VideoChoice choice;
  if (set(user_driver)) return choice;
  if (set(display)) choice.drivers = "x11";
  if (set(wayland_display)) choice.drivers += choice.drivers.empty() ? "wayland" : ",wayland";
  if (choice.drivers.empty()) {
    choice.problem = std::string("no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); ") +
                     kHeadlessHint;
  }
  return choice;
}

std::string prepare_video_driver() {
  const VideoChoice choice =
      choose_video_drivers(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (!choice.drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, choice.drivers.c_str());
  return choice.problem;
}

std::string video_start_failure(const std::string& sdl_error) {
  std::string where;
  if (const char* user = std::getenv("SDL_VIDEODRIVER"); set(user)) {
    where = std::string(" with SDL_VIDEODRIVER=") + user;
  } else {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (set(display)) where = std::string(" on DISPLAY=") + display;
    if (set(wayland)) where += std::string(where.empty() ? " on" : " or") + " WAYLAND_DISPLAY=" + wayland;
  }
  return "cannot open a window" + where + " (" + sdl_error + "); " + kHeadlessHint;
}

}  // namespace host::window
