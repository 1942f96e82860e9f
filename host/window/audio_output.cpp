#include "host/window/audio_output.h"

namespace host::window {

std::unique_ptr<AudioOutput> AudioOutput::open(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kAudioRateHz;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms per device period
  want.callback = nullptr;  // fed through SDL_QueueAudio
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::unique_ptr<AudioOutput>(new AudioOutput(device));
}

AudioOutput::~AudioOutput() { SDL_CloseAudioDevice(device_); }

std::size_t AudioOutput::queued() const { return SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t); }

void AudioOutput::queue(const std::vector<std::int16_t>& samples) {
  if (samples.empty()) return;
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
}

void AudioOutput::queue_silence(std::size_t count) {
  if (silence_.size() < count) silence_.assign(count, 0);
  if (count > 0) SDL_QueueAudio(device_, silence_.data(), static_cast<Uint32>(count * sizeof(std::int16_t)));
}

void AudioOutput::clear() { SDL_ClearQueuedAudio(device_); }
void AudioOutput::start() { SDL_PauseAudioDevice(device_, 0); }
void AudioOutput::stop() { SDL_PauseAudioDevice(device_, 1); }

}  // namespace host::window
