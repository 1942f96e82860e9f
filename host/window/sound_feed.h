// The speaker through the sound device, following virtual time: every call
// renders the speaker's timeline up to the virtual time reached and queues
// it, keeping the device's queue between a small cushion and a bounded
// latency. After a while of silence the device is closed (its thread then
// sleeps); the first sound after it opens it again behind the same cushion
// of silence as at the start, so the sound keeps its place against virtual
// time and starts cleanly.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "host/front_end_sound.h"
#include "host/square_wave.h"
#include "host/window/audio_output.h"
#include "pc/speaker.h"
#include "pc/time.h"

namespace host::window {

class SoundFeed {
 public:
  // `audio` may be null: no sound device, the feed stays silent.
  SoundFeed(std::unique_ptr<AudioOutput> audio, std::ostream& err);

  // Starts the device behind its cushion.
  void start();
  // Queues the sound up to `now`; `period` is the virtual time since the last call.
  void feed(pc::Nanos now, pc::Nanos period, const std::vector<pc::SpeakerChange>& timeline);
  // Closes the device for good (the window is gone).
  void stop();
  // Pauses the device (the run has ended).
  void pause();

  // Whether the device is open now (sound is queued every few milliseconds).
  bool open() const { return audio_ != nullptr; }
  // Whether sound is still played at all (false once the device is gone for good).
  bool enabled() const { return enabled_; }

 private:
  bool reopen();

  std::unique_ptr<AudioOutput> audio_;
  std::ostream& err_;
  bool enabled_;
  SilenceWatch silence_;
  SquareWave wave_;
  std::vector<std::int16_t> samples_;
};

}  // namespace host::window
