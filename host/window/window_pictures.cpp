/*
 * Passes pictures to the presenter and reports the first one it draws, with both diagnostics
 * configured from the environment at construction.
 */
#include "host/window/window_pictures.h"

#include <cstdlib>
#include <string>

namespace host::window {

namespace {

bool report_first_frame() {
  const char* v = std::getenv("BRELK_REPORT_FIRST_FRAME");
  // Unset, empty and exactly "0" mean off; other text, even "00", turns the report on.
  return v && *v && std::string(v) != "0";
}

}  // namespace

WindowPictures::WindowPictures(SDL_Window* window, std::ostream& err)
    : presenter_(window), err_(err), report_first_frame_(report_first_frame()) {
  if (const char* log = std::getenv("BRELK_FRAME_LOG"); log && *log) log_.open(log, std::ios::trunc);
}

bool WindowPictures::present(const pc::Picture& picture) {
  const bool drawn = presenter_.present(picture);
  if (!drawn) return false;
  if (report_first_frame_ && !first_frame_reported_) {
    first_frame_reported_ = true;
    // Needs set_launched() beforehand: a default launched_ would count from the clock's epoch.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched_).count();
    err_ << "brelk-attack: first frame shown after " << ms << " ms" << std::endl;
  }
  return true;
}

}  // namespace host::window
