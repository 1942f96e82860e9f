// One run in the window: the pacing tick, the frames, the window's events,
// the keys and the sound, around the session that runs the program.
//
// The tick holds virtual time to the wall clock while the program works
// and does the run's chores (signals, the window's events, keys, sound);
// the frames and the idle sleeps go by host::FramePacing, for which the
// run is the presenter: the window's pictures, its wall clock (host::ClockPacer
// on WindowClock) and its events taken while it waits.
//
// While the PC is paused the window's title and a band over the picture say
// so (host/pause_notice.h), from the moment the run sees the pause (the
// program's first idle point in it, or the next tick) to the key that ends
// it.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <vector>

#include "host/clock_pacer.h"
#include "host/frame_pacing.h"
#include "host/pause_notice.h"
#include "host/session.h"
#include "host/typed_key.h"
#include "host/window/audio_output.h"
#include "host/window/event_wait.h"
#include "host/window/key_input.h"
#include "host/window/recorder.h"
#include "host/window/sound_feed.h"
#include "host/window/window_clock.h"
#include "host/window/window_gone.h"
#include "host/window/window_keys.h"
#include "host/window/window_pictures.h"
#include "pc/machine.h"

namespace host::window {

inline constexpr const char* kWindowTitle = "BRELK ATTACK";

class WindowRun : private FramePresenter {
 public:
  using Clock = std::chrono::steady_clock;

  WindowRun(Session& session, SDL_Window* window, WindowGone& gone, std::unique_ptr<AudioOutput> audio,
            Recorder& recorder, bool keep_timeline, bool pause_on_focus_loss, std::ostream& err);

  // Virtual time 0 is now; the first tick follows after one period, the
  // first frame as the adapter finishes it.
  void start(Clock::time_point launched);
  void finish();

 private:
  // ---- Pacing ----
  void tick();
  void service(pc::Nanos now);
  void idle_until(pc::Nanos until);

  // ---- Frames (the presenter FramePacing draws and waits through) ----
  void frame_ended();
  bool present(const pc::Picture& picture) override { return pictures_.present(picture); }
  bool hold(pc::Nanos now) override;
  bool sleep_until(pc::Nanos wake) override;
  pc::Nanos reached() const override { return pacer_.reached(); }
  bool show(pc::Nanos now);
  void redraw();

  // ---- The window's events ----
  void enter_keys(pc::Nanos now);
  void take_signals(pc::Nanos now);
  void take_events(pc::Nanos now);
  void take_event(pc::Nanos now, const SDL_Event& event);
  void take_window_event(pc::Nanos now, const SDL_WindowEvent& event);
  void close_window(pc::Nanos now);
  void toggle_fullscreen();
  // The title and the band follow the PC's pause.
  void follow_pause();

  pc::Machine& machine_;
  SDL_Window* window_;
  WindowGone& gone_;
  EventWait wait_;
  WindowClock clock_;
  ClockPacer pacer_;
  WindowPictures pictures_;
  FramePacing frames_;
  KeyInput input_;
  WindowKeys keys_;
  SoundFeed sound_;
  const bool keep_timeline_;
  const bool pause_on_focus_loss_;  // no script's keys play

  pc::Scheduler::Source source_;
  pc::Machine::FrameListener frame_listener_;
  bool idle_since_tick_ = false;  // the idle hook ran since the last tick
  pc::Nanos events_at_ = 0;       // when the window's events were last taken
  bool events_due_ = false;       // take them on the next tick
  pc::Nanos audio_at_ = 0;        // when sound was last queued
  bool paced_ = true;
  bool closed_ = false;
  bool had_focus_ = false;  // the window has the keyboard focus
  Clock::time_point closed_at_{};
  int signals_seen_ = 0;
  std::vector<KeyPress> presses_;
  PauseWatch pause_;
};

}  // namespace host::window
