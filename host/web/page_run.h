// One run in the page: the pacing tick, the frames, the keys and the sound
// around the session that runs the program. When frames are drawn and how
// long the page waits host::FramePacing decides, as in the window; the page
// is its presenter: the canvas (host/web/canvas.h), and the page's clock
// (host/web/page_clock.h) held by host::ClockPacer.
#pragma once

#include "host/clock_pacer.h"
#include "host/frame_pacing.h"
#include "host/pause_notice.h"
#include "host/session.h"
#include "host/web/canvas.h"
#include "host/web/page_clock.h"
#include "host/web/page_keys.h"
#include "host/web/page_sound.h"
#include "pc/machine.h"

namespace host::web {

class PageRun final : private FramePresenter {
 public:
  explicit PageRun(Session& session);

  void start();
  void finish();

 private:
  // FramePresenter: the canvas and the page's clock.
  bool present(const pc::Picture& picture) override { return canvas_.draw(picture); }
  bool hold(pc::Nanos now) override {
    pacer_.hold(now, false);
    return true;  // the page does not go away under a running program
  }
  bool sleep_until(pc::Nanos wake) override { return pacer_.wait_ahead(wake); }
  pc::Nanos reached() const override { return pacer_.reached(); }

  void tick();
  void service(pc::Nanos now);
  void feed_sound(pc::Nanos now);
  void idle_until(pc::Nanos until);
  void frame_ended();
  void show_pause();

  pc::Machine& machine_;
  PageClock clock_;
  ClockPacer pacer_;
  Canvas canvas_;
  FramePacing frames_;
  PageKeys keys_;
  PageSound sound_;
  pc::Scheduler::Source source_;
  pc::Machine::FrameListener frame_listener_;
  pc::Nanos sound_at_ = 0;        // when sound was last queued
  bool idle_since_tick_ = false;  // the idle hook ran since the last tick
  PauseWatch pause_;              // the pause the band shows
};

// Frames the adapter has finished in the page's runs (benchmarks read it
// through web_frames_finished when they ask).
int frames_finished();

}  // namespace host::web
