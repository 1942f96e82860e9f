// The speaker through SDL audio: signed 16-bit mono samples at 48 kHz, fed
// from the main thread by SDL's audio queue. The machine's virtual clock is
// the master: the front end renders the speaker's timeline up to the current
// virtual time and queues it; the queue keeps a small cushion so that the
// device never runs dry between two feeds, and never more than a bounded
// latency.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::window {

inline constexpr int kAudioRateHz = 48'000;

class AudioOutput {
 public:
  // Starts SDL's audio and opens the output device: with the driver the
  // user chose in SDL_AUDIODRIVER, or else with the first of the sound
  // servers (PipeWire, PulseAudio), then ALSA, that opens one. A library
  // that prints its own errors on the terminal when there is nothing to
  // reach is asked only when there may be: PipeWire when its socket is
  // there, ALSA when there is a sound card or an ALSA configuration to name
  // another output. Nothing (and `problem` says in one phrase why, starting
  // "no sound device") if none opens; SDL's audio is then stopped again.
  static std::unique_ptr<AudioOutput> start_sound(std::string& problem);

  // Opens the default output device; nothing (and `error` says why) if there
  // is none. The SDL audio subsystem must be initialised.
  static std::unique_ptr<AudioOutput> open(std::string& error);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Samples queued and not yet played.
  std::size_t queued() const;
  void queue(const std::vector<std::int16_t>& samples);
  void queue_silence(std::size_t count);
  void clear();
  // Playing starts paused so the first cushion can be queued.
  void start();
  void stop();

 private:
  explicit AudioOutput(SDL_AudioDeviceID device) : device_(device) {}
  SDL_AudioDeviceID device_;
  std::vector<std::int16_t> silence_;
};

}  // namespace host::window
