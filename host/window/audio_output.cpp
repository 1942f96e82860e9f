#include "host/window/audio_output.h"

#include <cstdlib>
#include <filesystem>

namespace host::window {

namespace {

namespace fs = std::filesystem;

// A playback device of a sound card (/dev/snd/pcmC<card>D<device>p), or an
// ALSA configuration of the user's or the system's, which may route ALSA's
// default output elsewhere.
bool alsa_may_have_output() {
  std::error_code ec;
  for (fs::directory_iterator it("/dev/snd", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') return true;
  }
  std::vector<fs::path> configs = {"/etc/asound.conf"};
  if (const char* home = std::getenv("HOME"); home && *home) {
    configs.push_back(fs::path(home) / ".asoundrc");
    configs.push_back(fs::path(home) / ".config" / "alsa" / "asoundrc");
  }
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) configs.push_back(fs::path(xdg) / "alsa" / "asoundrc");
  for (const fs::path& config : configs) {
    if (fs::exists(config, ec)) return true;
  }
  return false;
}

// A PipeWire server to connect to: one named in PIPEWIRE_REMOTE, or the
// default socket in the runtime directory. Without one the PipeWire library
// prints its own complaints on the terminal (a missing client configuration,
// for instance), so it is not asked.
bool pipewire_may_answer() {
  if (const char* remote = std::getenv("PIPEWIRE_REMOTE"); remote && *remote) return true;
  const char* dir = std::getenv("PIPEWIRE_RUNTIME_DIR");
  if (!dir || !*dir) dir = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return dir && *dir && fs::exists(fs::path(dir) / "pipewire-0", ec);
}

// Starts SDL's audio with its current driver choice and opens the device;
// on failure stops the audio again.
std::unique_ptr<AudioOutput> start_with_driver(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<AudioOutput> output = AudioOutput::open(error);
  if (!output) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return output;
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::start_sound(std::string& problem) {
  std::string error;
  if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen) {
    std::unique_ptr<AudioOutput> output = start_with_driver(error);
    if (!output) problem = std::string("no sound device with SDL_AUDIODRIVER=") + chosen + " (" + error + ")";
    return output;
  }
  if (pipewire_may_answer()) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire");
    if (std::unique_ptr<AudioOutput> output = start_with_driver(error)) return output;
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio");
  if (std::unique_ptr<AudioOutput> output = start_with_driver(error)) return output;
  if (!alsa_may_have_output()) {
    problem = "no sound device (no sound server answered and there is no sound card)";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
  if (std::unique_ptr<AudioOutput> output = start_with_driver(error)) return output;
  problem = "no sound device (no sound server answered, and the sound card did not open: " + error + ")";
  return nullptr;
}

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
