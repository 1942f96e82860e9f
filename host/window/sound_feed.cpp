#include "host/window/sound_feed.h"

#include <string>
#include <utility>

namespace host::window {

namespace {

constexpr const char* kPrefix = "brelk-attack: ";
// The sound queue, in samples: topped up to the target when it runs low,
// emptied when it holds more than the most latency allowed.
constexpr std::size_t kAudioTarget = kAudioRateHz * 25 / 1000;
constexpr std::size_t kAudioLow = kAudioRateHz * 6 / 1000;
constexpr std::size_t kAudioHigh = kAudioRateHz * 45 / 1000;

}  // namespace

SoundFeed::SoundFeed(std::unique_ptr<AudioOutput> audio, std::ostream& err)
    : audio_(std::move(audio)), err_(err), enabled_(audio_ != nullptr), wave_(kAudioRateHz, kSpeakerAmplitude) {}

void SoundFeed::start() {
  if (!audio_) return;
  audio_->queue_silence(kAudioTarget);
  audio_->start();
}

void SoundFeed::stop() {
  enabled_ = false;
  if (audio_) audio_->stop();
  audio_.reset();
}

void SoundFeed::pause() {
  if (audio_) audio_->stop();
}

bool SoundFeed::reopen() {
  std::string problem;
  audio_ = AudioOutput::open(problem);
  if (!audio_) {
    enabled_ = false;
    err_ << kPrefix << "the sound device did not open again (" << problem << "): running silent" << std::endl;
    return false;
  }
  start();
  return true;
}

void SoundFeed::feed(pc::Nanos now, pc::Nanos period, const std::vector<pc::SpeakerChange>& timeline) {
  if (!enabled_) return;
  const std::int64_t end = wave_.samples_before(now);
  const std::int64_t count = end - wave_.next_sample();
  if (count <= 0) return;
  samples_.resize(static_cast<std::size_t>(count));
  wave_.render(timeline, samples_.data(), samples_.size());
  switch (silence_.next(all_silent(samples_), period, audio_ != nullptr)) {
    case SilenceWatch::Verdict::kSkip:
      return;
    case SilenceWatch::Verdict::kStop:
      // The device is closed: its thread sleeps until the next sound.
      audio_->stop();
      audio_.reset();
      return;
    case SilenceWatch::Verdict::kPlay:
      if (!audio_ && !reopen()) return;
      break;
  }
  const std::size_t level = audio_->queued();
  if (level + samples_.size() > kAudioHigh) {
    // Too far behind the machine (the device stalled): drop what waits.
    audio_->clear();
    audio_->queue_silence(kAudioTarget > samples_.size() ? kAudioTarget - samples_.size() : 0);
  } else if (level < kAudioLow) {
    // About to run dry (the machine fell behind): a cushion of silence.
    audio_->queue_silence(kAudioTarget - level);
  }
  audio_->queue(samples_);
}

}  // namespace host::window
