#include "host/window/window_run.h"

#include <utility>

#include "host/pacing.h"
#include "host/window/signal_guard.h"

namespace host::window {

namespace {

// A wait that watched the window system this recently needs no new look
// when a moment already reached is held.
constexpr pc::Nanos kFreshWatchNs = pc::kNanosPerMilli;
// Window events are taken when the wait sees input from the window system,
// after a frame was drawn or the window changed (that may have read events
// off the connection), and at least this often (for what reaches SDL by
// another way); where the wait cannot watch the window system, on every
// tick.
constexpr pc::Nanos kEventPeriodNs = 50 * pc::kNanosPerMilli;
constexpr auto kCloseGrace = std::chrono::seconds(10);

}  // namespace

WindowRun::WindowRun(Session& session, SDL_Window* window, WindowGone& gone, std::unique_ptr<AudioOutput> audio,
                     Recorder& recorder, bool keep_timeline, bool pause_on_focus_loss, std::ostream& err)
    : machine_(session.machine()),
      window_(window),
      gone_(gone),
      wait_(window),
      clock_(wait_),
      pacer_(clock_, kFreshWatchNs),
      pictures_(window, err),
      frames_(machine_, *this),
      keys_(machine_, recorder),
      sound_(std::move(audio), err),
      keep_timeline_(keep_timeline),
      pause_on_focus_loss_(pause_on_focus_loss) {
  source_ = machine_.scheduler().add_source([this] { tick(); });
}

void WindowRun::start(Clock::time_point launched) {
  pictures_.set_launched(launched);
  pacer_.anchor(machine_.now());
  machine_.scheduler().schedule(source_, (machine_.now() / kTickNs + 1) * kTickNs);
  machine_.set_idle_hook([this](pc::Nanos until) { idle_until(until); });
  frame_listener_ = machine_.add_frame_listener([this] { frame_ended(); });
  sound_.start();
  show(machine_.now());  // the screen at power-on, until the first frame is done
}

void WindowRun::finish() {
  machine_.set_idle_hook(nullptr);
  frame_listener_.reset();
  machine_.scheduler().cancel(source_);
  keys_.cancel();
  sound_.pause();
}

// ---- Pacing ----

void WindowRun::tick() {
  const pc::Nanos now = machine_.now();
  frames_.stir();
  hold(now);
  service(now);
}

// The tick's work: signals, the window's events, keys, sound; then the
// tick is due again one period on. A frame end that is drawn does it too,
// so that while frames come the tick needs no wake-up of its own.
void WindowRun::service(pc::Nanos now) {
  take_signals(now);
  if (!closed_ && (events_due_ || now - events_at_ >= kEventPeriodNs || !wait_.watches_connection())) {
    take_events(now);
  }
  // Destroyed from outside: a request on it failed, or its DestroyNotify came.
  if (!closed_ && gone_.gone()) close_window(now);
  if (!closed_) enter_keys(now);
  follow_pause();
  if (now - audio_at_ >= kSoundPeriodNs) {
    sound_.feed(now, now - audio_at_, machine_.speaker().timeline());
    audio_at_ = now;
    if (!keep_timeline_) machine_.speaker().discard_before(now);
  }
  if (closed_ && Clock::now() - closed_at_ > kCloseGrace) {
    Session::stop(kExitNoWindow, "stopped: the program did not end after its window was closed");
  }
  machine_.scheduler().schedule(source_, next_tick(now, idle_since_tick_, paced_, sound_.open()));
  idle_since_tick_ = false;
}

// The machine's idle hook: the program idles until `until`. The window
// sleeps until the wall clock reaches it (on a still screen, over the
// frames to come), watching the window system; if the player does
// something meanwhile, the tick comes forward to the virtual millisecond
// the wall clock has reached, and the machine's jump stops there.
void WindowRun::idle_until(pc::Nanos until) {
  if (!paced_ || closed_) return;
  follow_pause();
  idle_since_tick_ = true;
  if (const auto at = frames_.idle(until, machine_.scheduler().pending(source_))) {
    events_due_ = true;
    machine_.scheduler().schedule(source_, *at);
  }
}

// ---- Frames ----

// A frame is finished: shown when the wall clock reaches its virtual time.
void WindowRun::frame_ended() {
  if (closed_) return;
  const pc::Nanos now = machine_.now();
  switch (frames_.frame_ended()) {
    case FramePacing::Frame::kPassedBy:
    case FramePacing::Frame::kLeft:
      return;
    case FramePacing::Frame::kDrawn:
      pictures_.drawn(now);
      if (wait_.events_waiting()) events_due_ = true;
      break;
    case FramePacing::Frame::kUnchanged:
      break;
  }
  service(now);  // enters the keys taken while waiting, too
}

// Waits for the wall clock to reach `now`, taking the window's events if
// they arrive meanwhile: their keys enter at this virtual time, as they
// would had they been taken after the wait.
bool WindowRun::hold(pc::Nanos now) {
  presses_.clear();
  if (paced_) pacer_.hold(now, !closed_, [this, now] { take_events(now); });
  return !closed_;
}

bool WindowRun::sleep_until(pc::Nanos wake) { return pacer_.wait_ahead(wake); }

// Draws the frame at `now` if it changed; true if drawn.
bool WindowRun::show(pc::Nanos now) {
  const bool drawn = frames_.show(now);
  if (drawn) pictures_.drawn(now);
  return drawn;
}

// The window needs a full redraw (resized, exposed, fullscreen): of the picture shown last.
void WindowRun::redraw() {
  pictures_.invalidate();
  frames_.redraw();
}

// ---- The window's events ----

// The keys of the events taken: a held-back key completes at the end of a batch.
void WindowRun::enter_keys(pc::Nanos now) {
  input_.flush(presses_);
  if (presses_.empty()) return;
  frames_.stir();
  keys_.enter(now, presses_);
  presses_.clear();
}

void WindowRun::take_signals(pc::Nanos now) {
  const int count = signals_received();
  if (count == signals_seen_) return;
  signals_seen_ = count;
  // One that comes after a break was sent (by a signal, a key or the
  // window's close) stops the program at once.
  if (keys_.break_requested()) Session::stop(kExitInterrupted, "interrupted");
  keys_.control_break(now);
}

// The window's pending events.
void WindowRun::take_events(pc::Nanos now) {
  events_at_ = now;
  events_due_ = false;
  SDL_Event event;
  while (!closed_ && SDL_PollEvent(&event)) take_event(now, event);
}

// One window event; the keys it completes are added to presses_.
void WindowRun::take_event(pc::Nanos now, const SDL_Event& event) {
  if (gone_.take(event)) {
    close_window(now);
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      close_window(now);
      break;
    case SDL_WINDOWEVENT:
      take_window_event(now, event.window);
      break;
    case SDL_KEYDOWN:
      if ((event.key.keysym.scancode == SDL_SCANCODE_RETURN || event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
          (event.key.keysym.mod & KMOD_ALT) && !(event.key.keysym.mod & KMOD_CTRL)) {
        input_.flush(presses_);
        if (!event.key.repeat) toggle_fullscreen();
        break;
      }
      input_.feed(event, presses_);
      break;
    default:
      input_.feed(event, presses_);
      break;
  }
}

void WindowRun::take_window_event(pc::Nanos now, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      close_window(now);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      had_focus_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The player has turned to another window: the game is paused, as
      // with the Pause key, so that it does not run on unseen. Only a focus
      // the window had is lost (before the window is first shown it may
      // report a loss it never had the focus for). Gaining it back leaves
      // the program paused, as on the PC: a key goes on.
      if (had_focus_ && pause_on_focus_loss_) {
        input_.flush(presses_);
        presses_.push_back(KeyPress{pc::PcKey::kPause, {}});
      }
      had_focus_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      redraw();
      events_due_ = true;
      break;
    default:
      break;
  }
}

// The window disappears at once and the rest of the way out, the
// control-break path, runs as fast as it can. A window destroyed from
// outside is gone already: nothing more is asked of it.
void WindowRun::close_window(pc::Nanos now) {
  if (closed_) return;
  if (!gone_.gone()) SDL_HideWindow(window_);
  closed_ = true;
  closed_at_ = Clock::now();
  paced_ = false;
  sound_.stop();
  keys_.control_break(now);
}

void WindowRun::follow_pause() {
  if (closed_ || !pause_.changed(machine_)) return;
  if (pause_.paused()) {
    SDL_SetWindowTitle(window_, paused_title(kWindowTitle).c_str());
    pictures_.set_notice(kPauseNotice);
  } else {
    SDL_SetWindowTitle(window_, kWindowTitle);
    pictures_.set_notice({});
  }
}

void WindowRun::toggle_fullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
  redraw();
  events_due_ = true;
}

}  // namespace host::window
