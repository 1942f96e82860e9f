// The speaker through the page's sound (host/web/sound.js), following
// virtual time: each feed renders the speaker's timeline up to the virtual
// time reached and queues it. The page's sound starts with the player's
// first key (a browser sounds only after a gesture): what the speaker
// played before is not heard. A silent speaker queues nothing, and after a
// while of silence the page's sound is stopped until the next sound.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/front_end_sound.h"
#include "host/square_wave.h"
#include "pc/machine.h"

namespace host::web {

// Sound is queued once a frame at most (a frame end queues it, 60 or 70
// times a second), and while it plays on a still screen the tick comes
// this often. Each queue is a message to the page's sound thread and each
// tick a return to the browser: the window's 8 ms would cost the page a
// tenth of a core in play. The page's sound keeps a cushion longer than
// the tick (host/web/speaker-worklet.js), so that no chunk comes too late.
constexpr pc::Nanos kPageSoundPeriodNs = 14 * pc::kNanosPerMilli;
constexpr pc::Nanos kPageSoundTickNs = 20 * pc::kNanosPerMilli;

class PageSound {
 public:
  explicit PageSound(pc::Speaker& speaker) : speaker_(speaker) {}

  void feed(pc::Nanos now);
  // The page's sound stops (the run ends).
  void stop();

  // Whether sound is being queued (then the idle tick comes every 20 ms).
  bool playing() const { return playing_; }
  // Whether the speaker sounds while no sound is being queued: a sound
  // has begun since the last queue.
  bool starting() const { return !playing_ && wave_ && speaker_.on(); }

 private:
  void render(pc::Nanos now);

  pc::Speaker& speaker_;
  std::optional<SquareWave> wave_;
  std::vector<std::int16_t> samples_;
  std::vector<float> chunk_;  // samples_ as the page's sound thread plays them
  SilenceWatch silence_;
  bool playing_ = false;
};

}  // namespace host::web
