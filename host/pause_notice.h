// What a front end shows while the PC is paused (Machine::paused): its
// title and a band over the picture say kPauseNotice until the key that
// ends the pause. The notice is the front end's alone, drawn over what it
// shows: the PC's picture, and so the screenshots, the frame trace and a
// recording, know nothing of it.
#pragma once

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace host {

inline constexpr std::string_view kPauseNotice = "Paused: press a key";

// `title` as a front end's title reads while the PC is paused.
inline std::string paused_title(std::string_view title) {
  return std::string(title).append(" - ").append(kPauseNotice);
}

// Follows the PC's pause for a front end, which asks at the moments it
// looks (its ticks, the program's idle points): changed() is true once for
// each start and end of a pause it sees.
class PauseWatch {
 public:
  // Whether the pause began or ended since the last look; paused() says which.
  bool changed(const pc::Machine& machine) {
    if (machine.paused() == paused_) return false;
    paused_ = !paused_;
    return true;
  }
  bool paused() const { return paused_; }

 private:
  bool paused_ = false;
};

}  // namespace host
