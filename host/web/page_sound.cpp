#include "host/web/page_sound.h"

#include <algorithm>

extern "C" {
// The sample rate of the page's sound, 0 until it has started (the
// browser lets a page sound only after the player's first key).
int web_sound_rate();
// Plays `count` samples (-1 to 1) after those given before.
void web_sound_queue(const float* samples, int count);
// The speaker has been silent a while: the page's sound stops until the next.
void web_sound_pause();
}

namespace host::web {

void PageSound::feed(pc::Nanos now) {
  if (!wave_) {
    const int rate = web_sound_rate();
    if (rate <= 0) return;  // the timeline is kept until the sound starts
    wave_.emplace(rate, kSpeakerAmplitude);
    // The wave is brought to now, unheard, so that its phase is the
    // timeline's. The page's sound has just started: it stops after a
    // while of silence, as after any sound.
    render(now);
    playing_ = true;
    return;
  }
  render(now);
  if (samples_.empty()) return;
  const pc::Nanos duration = static_cast<pc::Nanos>(samples_.size()) * pc::kNanosPerSecond / wave_->sample_rate_hz();
  switch (silence_.next(all_silent(samples_), duration, playing_)) {
    case SilenceWatch::Verdict::kSkip:
      return;
    case SilenceWatch::Verdict::kStop:
      playing_ = false;
      web_sound_pause();
      return;
    case SilenceWatch::Verdict::kPlay:
      playing_ = true;
      break;
  }
  // The sound thread plays floats: turned here, where it costs least,
  // and handed over as one copy.
  chunk_.resize(samples_.size());
  std::transform(samples_.begin(), samples_.end(), chunk_.begin(), [](std::int16_t v) { return v / 32768.0f; });
  web_sound_queue(chunk_.data(), static_cast<int>(chunk_.size()));
}

void PageSound::stop() { web_sound_pause(); }

void PageSound::render(pc::Nanos now) {
  const std::int64_t count = wave_->samples_before(now) - wave_->next_sample();
  samples_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!samples_.empty()) wave_->render(speaker_.timeline(), samples_.data(), samples_.size());
  speaker_.discard_before(now);
}

}  // namespace host::web
