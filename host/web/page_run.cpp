#include "host/web/page_run.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "host/pacing.h"

extern "C" {
// The PC's keyboard is paused (the Pause key, or the page's own pause when
// it lost the focus): the page shows `notice` in a band over the canvas;
// NULL takes the band away.
void web_show_pause(const char* notice);
}

namespace host::web {

namespace {

int finished_count = 0;

// While the program idles in silence the tick has nothing to do: keys end
// the page's waits themselves, and a sound that begins is queued at the
// idle point it begins before (PageRun::idle_until). It comes this often,
// so that a still menu costs only the BIOS timer's wake-ups.
constexpr pc::Nanos kPageSilentTickNs = 250 * pc::kNanosPerMilli;

}  // namespace

int frames_finished() { return finished_count; }

PageRun::PageRun(Session& session)
    : machine_(session.machine()),
      pacer_(clock_, kPageTurnEveryNs),
      frames_(machine_, *this),
      keys_(machine_),
      sound_(machine_.speaker()) {
  source_ = machine_.scheduler().add_source([this] { tick(); });
}

void PageRun::start() {
  pacer_.anchor(machine_.now());
  machine_.scheduler().schedule(source_, (machine_.now() / kTickNs + 1) * kTickNs);
  machine_.set_idle_hook([this](pc::Nanos until) { idle_until(until); });
  frame_listener_ = machine_.add_frame_listener([this] { frame_ended(); });
  frames_.show(machine_.now());  // the screen at power-on, until the first frame is done
}

void PageRun::finish() {
  machine_.set_idle_hook(nullptr);
  frame_listener_.reset();
  machine_.scheduler().cancel(source_);
  keys_.cancel();
  sound_.stop();
  if (pause_.paused()) web_show_pause(nullptr);
  pause_ = PauseWatch();
}

void PageRun::tick() {
  const pc::Nanos now = machine_.now();
  frames_.stir();
  pacer_.hold(now, false);
  service(now);
}

// The tick's work, done by every drawn frame end too: the page's keys
// enter, the sound is queued, the pause band follows the keyboard's pause,
// and the tick is due again one period on (while the program idles: sooner
// while sound plays, else seldom).
void PageRun::service(pc::Nanos now) {
  if (keys_.take()) {
    frames_.stir();
    keys_.enter(now);
  }
  if (now - sound_at_ >= kPageSoundPeriodNs) feed_sound(now);
  show_pause();
  machine_.scheduler().schedule(
      source_, idle_since_tick_ ? whole_ms(now + (sound_.playing() ? kPageSoundTickNs : kPageSilentTickNs))
                                : next_tick(now, false, true, false));
  idle_since_tick_ = false;
}

void PageRun::feed_sound(pc::Nanos now) {
  sound_.feed(now);
  sound_at_ = now;
}

// The band is the page's, over the canvas: nothing of it is in the
// picture, a recording or a trace.
void PageRun::show_pause() {
  if (!pause_.changed(machine_)) return;
  web_show_pause(pause_.paused() ? std::string(kPauseNotice).c_str() : nullptr);
}

// The machine's idle hook: the program idles until `until`. A sound that
// has just begun is queued at once, so that the seldom tick of a still
// screen does not hold it back. Then the page returns to the browser
// until its clock reaches `until` (on a still screen, the frames to come
// as well); a key meanwhile brings the tick forward to the virtual
// millisecond the clock has reached, and the machine's jump stops there.
void PageRun::idle_until(pc::Nanos until) {
  idle_since_tick_ = true;
  if (sound_.starting()) {
    feed_sound(machine_.now());
    machine_.scheduler().schedule(
        source_, std::min(machine_.scheduler().pending(source_), whole_ms(machine_.now() + kPageSoundTickNs)));
  }
  show_pause();
  if (const auto at = frames_.idle(until, machine_.scheduler().pending(source_))) {
    machine_.scheduler().schedule(source_, *at);
  }
}

// A frame is finished: drawn when the page's clock reaches its virtual
// time; a still frame passes by.
void PageRun::frame_ended() {
  ++finished_count;
  if (frames_.frame_ended() != FramePacing::Frame::kPassedBy) service(machine_.now());
}

}  // namespace host::web

// For the page's benchmark counts (host/web/page.js).
extern "C" EMSCRIPTEN_KEEPALIVE int web_frames_finished() { return host::web::frames_finished(); }
