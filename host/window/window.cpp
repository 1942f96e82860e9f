#include "host/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/frame_view.h"
#include "host/headless.h"
#include "host/icon_image.h"
#include "host/key_entry.h"
#include "host/pacing.h"
#include "host/session.h"
#include "host/window/audio_output.h"
#include "host/window/display_check.h"
#include "host/window/event_wait.h"
#include "host/window/key_input.h"
#include "host/window/pacer.h"
#include "host/window/presenter.h"
#include "host/window/recorder.h"
#include "host/window/sound_feed.h"
#include "host/window/window_gone.h"
#include "pc/machine.h"

namespace host::window {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrefix = "brelk-attack: ";
constexpr const char* kTitle = "BRELK ATTACK";
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;

// How far virtual time may run ahead of the wall clock at an idle jump:
// not at all, so that the event the jump goes to (a frame, the tick) finds
// the wall clock there and needs no second wait.
constexpr pc::Nanos kAheadNs = 0;
// Window events are taken when the wait sees input from the window system,
// after a frame was drawn or the window changed (that may have read events
// off the connection), and at least this often (for what reaches SDL by
// another way); where the wait cannot watch the window system, on every
// tick.
constexpr pc::Nanos kEventPeriodNs = 50 * pc::kNanosPerMilli;
constexpr auto kCloseGrace = std::chrono::seconds(10);

std::atomic<int> g_signals{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_terminal_signal(int) { g_signals.fetch_add(1, std::memory_order_relaxed); }

// SIGINT and SIGTERM counted while the window runs (SDL's own handlers are
// off), the previous handlers put back afterwards.
class SignalGuard {
 public:
  SignalGuard() {
    g_signals.store(0);
    struct sigaction action {};
    action.sa_handler = on_terminal_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &old_int_);
    sigaction(SIGTERM, &action, &old_term_);
  }
  ~SignalGuard() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
  }
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// The window's size: 960x720, or the largest 4:3 size that fits a smaller desktop.
void default_window_size(int& width, int& height) {
  width = kDefaultWidth;
  height = kDefaultHeight;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const int room_h = std::max(usable.h - 48, usable.h * 9 / 10);  // leave room for the title bar
  if (usable.w >= width && room_h >= height) return;
  const Rect fit = letterbox(usable.w, room_h);
  width = std::max(fit.w, 320);
  height = std::max(fit.h, 240);
}

bool report_first_frame() {
  const char* v = std::getenv("BRELK_REPORT_FIRST_FRAME");
  return v && *v && std::string(v) != "0";
}

// The player's keys on their way into the machine (host::KeyEntry), each
// recorded as it enters. The break that closing the window and the
// terminal's signals send takes the same way, after the keys taken before it.
class WindowKeys {
 public:
  WindowKeys(pc::Machine& machine, Recorder& recorder)
      : machine_(machine),
        entry_(machine, KeyEntry::Form::kAsReplayed,
               [&recorder](pc::Nanos at, const ScriptKey& key) { recorder.key(at, key); }) {}
  void cancel() { entry_.cancel(); }

  // The keys taken at `now` enter now, or at the next whole millisecond.
  void enter(pc::Nanos now, const std::vector<KeyPress>& presses) { entry_.enter(now, presses); }

  // The way out, as closing the window and the terminal's signals take it:
  // the control break, which ends the program however it is paused.
  void control_break(pc::Nanos now) {
    entry_.then(now, [this](pc::Nanos at) {
      pc::Modifiers ctrl;
      ctrl.ctrl = true;
      const KeyPress brk{pc::PcKey::kPause, ctrl};
      // While the PC is paused the BIOS's pause loop takes a key before its
      // break check: Ctrl+Break only ends the pause and is thrown away. The
      // way out ends the pause with one Ctrl+Break and breaks with a second;
      // both are recorded, so that a replay leaves the same way.
      if (machine_.keyboard().paused()) entry_.press(at, brk);
      entry_.press(at, brk);
    });
    break_requested_ = true;
  }

  // The way out was taken, or the player's Ctrl+Break entered.
  bool break_requested() const { return break_requested_ || entry_.break_entered(); }

 private:
  pc::Machine& machine_;
  KeyEntry entry_;
  bool break_requested_ = false;
};

// The pictures in the window, drawn by the presenter. Setting
// BRELK_FRAME_LOG=FILE in the environment writes the virtual time (ns) of
// each new picture drawn to FILE, one a line (redraws of the picture shown,
// after the window changed, are not listed). Which frames are drawn, and
// which pass by unseen on a still screen, host::FrameView decides.
class WindowPictures {
 public:
  WindowPictures(SDL_Window* window, std::ostream& err)
      : presenter_(window), err_(err), report_first_frame_(report_first_frame()) {
    if (const char* log = std::getenv("BRELK_FRAME_LOG"); log && *log) log_.open(log, std::ios::trunc);
  }

  // Shows `picture` if it differs from the one shown; true if drawn.
  bool present(const pc::Picture& picture) {
    const bool drawn = presenter_.present(picture);
    if (!drawn) return false;
    if (report_first_frame_ && !first_frame_reported_) {
      first_frame_reported_ = true;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched_).count();
      err_ << kPrefix << "first frame shown after " << ms << " ms" << std::endl;
    }
    return true;
  }
  // A new picture was drawn for the frame at `now`.
  void drawn(pc::Nanos now) {
    if (log_.is_open()) log_ << now << '\n' << std::flush;
  }
  // The window needs a full redraw (resized, exposed, fullscreen).
  void invalidate() { presenter_.invalidate(); }
  void set_launched(Clock::time_point launched) { launched_ = launched; }

 private:
  Presenter presenter_;
  std::ostream& err_;
  const bool report_first_frame_;
  bool first_frame_reported_ = false;
  Clock::time_point launched_{};
  std::ofstream log_;
};

// One run in the window: the pacing tick, the frames, the window's events,
// the keys and the sound, around the session that runs the program.
class WindowRun {
 public:
  WindowRun(Session& session, SDL_Window* window, WindowGone& gone, std::unique_ptr<AudioOutput> audio,
            Recorder& recorder, bool keep_timeline, bool pause_on_focus_loss, std::ostream& err)
      : machine_(session.machine()),
        window_(window),
        gone_(gone),
        wait_(window),
        pacer_(wait_),
        pictures_(window, err),
        frames_(machine_, [this](const pc::Picture& picture) { return pictures_.present(picture); }),
        keys_(machine_, recorder),
        sound_(std::move(audio), err),
        keep_timeline_(keep_timeline),
        pause_on_focus_loss_(pause_on_focus_loss) {
    source_ = machine_.scheduler().add_source([this] { tick(); });
  }

  // Virtual time 0 is now; the first tick follows after one period, the
  // first frame as the adapter finishes it.
  void start(Clock::time_point launched) {
    pictures_.set_launched(launched);
    pacer_.anchor(machine_.now());
    machine_.scheduler().schedule(source_, (machine_.now() / kTickNs + 1) * kTickNs);
    machine_.set_idle_hook([this](pc::Nanos until) { idle_until(until); });
    frame_listener_ = machine_.add_frame_listener([this] { frame_ended(); });
    sound_.start();
    show(machine_.now());  // the screen at power-on, until the first frame is done
  }

  void finish() {
    machine_.set_idle_hook(nullptr);
    machine_.remove_frame_listener(frame_listener_);
    machine_.scheduler().cancel(source_);
    keys_.cancel();
    sound_.pause();
  }

 private:
  // ---- Pacing ----

  void tick() {
    const pc::Nanos now = machine_.now();
    frames_.stir();
    presses_.clear();
    if (paced_) hold(now);
    service(now);
  }

  // The tick's work: signals, the window's events, keys, sound; then the
  // tick is due again one period on. A frame end that is drawn does it too,
  // so that while frames come the tick needs no wake-up of its own.
  void service(pc::Nanos now) {
    take_signals(now);
    if (!closed_ && (events_due_ || now - events_at_ >= kEventPeriodNs || !wait_.watches_connection())) {
      take_events(now);
    }
    // Destroyed from outside: a request on it failed, or its DestroyNotify came.
    if (!closed_ && gone_.gone()) close_window(now);
    if (!closed_) enter_keys(now);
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

  // Waits for the wall clock to reach `now`, taking the window's events if
  // they arrive meanwhile: their keys enter at this virtual time, as they
  // would had they been taken after the wait.
  void hold(pc::Nanos now) {
    pacer_.hold(now, !closed_, [this, now] { take_events(now); });
  }

  // The machine's idle hook: the program idles until `until`. Sleep until the
  // wall clock is within kAheadNs of it, watching the window system; if the
  // player does something meanwhile, the tick comes forward to the virtual
  // millisecond the wall clock has reached, and the machine's jump stops there.
  // On a still screen the sleep goes on over the frames to come, up to the
  // first moment anything else can happen.
  void idle_until(pc::Nanos until) {
    if (!paced_ || closed_) return;
    idle_since_tick_ = true;
    const pc::Nanos still = frames_.still_until(machine_.now(), machine_.idle_horizon());
    const pc::Nanos wake = std::max(until, still);
    if (!pacer_.wait_ahead(wake, kAheadNs)) return;
    const pc::Nanos at = whole_ms(std::max(pacer_.reached(), machine_.now() + 1));
    // Past `until` the machine meets an event first; a frame end there
    // takes the input, unless it is a still frame passed by.
    if (at < machine_.scheduler().pending(source_) && (at < until || wake > until)) {
      events_due_ = true;
      frames_.stir();
      machine_.scheduler().schedule(source_, at);
    }
  }

  // ---- Frames ----

  // A frame is finished: shown when the wall clock reaches its virtual time.
  // A still frame passed by needs nothing: the wall clock is past it.
  void frame_ended() {
    if (closed_) return;
    const pc::Nanos now = machine_.now();
    if (frames_.still_at(now)) return;
    presses_.clear();
    if (paced_) hold(now);
    if (closed_) return;
    if (show(now) && wait_.events_waiting()) events_due_ = true;
    service(now);  // enters the keys taken while waiting, too
  }

  // Draws the frame at `now` if it changed; true if drawn.
  bool show(pc::Nanos now) {
    const bool drawn = frames_.show(now);
    if (drawn) pictures_.drawn(now);
    return drawn;
  }

  // The window needs a full redraw (resized, exposed, fullscreen): of the picture shown last.
  void redraw() {
    pictures_.invalidate();
    frames_.redraw();
  }

  // ---- The window's events ----

  // The keys of the events taken: a held-back key completes at the end of a batch.
  void enter_keys(pc::Nanos now) {
    input_.flush(presses_);
    if (presses_.empty()) return;
    frames_.stir();
    keys_.enter(now, presses_);
    presses_.clear();
  }

  void take_signals(pc::Nanos now) {
    const int count = g_signals.load(std::memory_order_relaxed);
    if (count == signals_seen_) return;
    signals_seen_ = count;
    // One that comes after a break was sent (by a signal, a key or the
    // window's close) stops the program at once.
    if (keys_.break_requested()) Session::stop(kExitInterrupted, "interrupted");
    keys_.control_break(now);
  }

  // The window's pending events.
  void take_events(pc::Nanos now) {
    events_at_ = now;
    events_due_ = false;
    SDL_Event event;
    while (!closed_ && SDL_PollEvent(&event)) take_event(now, event);
  }

  // One window event; the keys it completes are added to presses_.
  void take_event(pc::Nanos now, const SDL_Event& event) {
    if (gone_.take(event)) {
      close_window(now);
      return;
    }
    switch (event.type) {
      case SDL_QUIT:
        close_window(now);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            close_window(now);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            had_focus_ = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // The player has turned to another window: the game is paused,
            // as with the Pause key, so that it does not run on unseen. Only
            // a focus the window had is lost (before the window is first
            // shown it may report a loss it never had the focus for).
            // Gaining it back leaves the program paused, as on the PC: a
            // key goes on.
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

  // The window disappears at once and the rest of the way out, the
  // control-break path, runs as fast as it can. A window destroyed from
  // outside is gone already: nothing more is asked of it.
  void close_window(pc::Nanos now) {
    if (closed_) return;
    if (!gone_.gone()) SDL_HideWindow(window_);
    closed_ = true;
    closed_at_ = Clock::now();
    paced_ = false;
    sound_.stop();
    keys_.control_break(now);
  }

  void toggle_fullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
    redraw();
    events_due_ = true;
  }

  pc::Machine& machine_;
  SDL_Window* window_;
  WindowGone& gone_;
  EventWait wait_;
  Pacer pacer_;
  WindowPictures pictures_;
  FrameView frames_;
  KeyInput input_;
  WindowKeys keys_;
  SoundFeed sound_;
  const bool keep_timeline_;
  const bool pause_on_focus_loss_;  // no script's keys play

  pc::Scheduler::SourceId source_ = -1;
  int frame_listener_ = -1;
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
};

// The icon as an SDL surface, scaled up by a whole factor to about 64 pixels.
void set_icon(SDL_Window* window, const WindowIcon& icon) {
  if (!icon.pixels || !icon.palette || icon.size <= 0) return;
  const int factor = std::max(1, 64 / icon.size);
  const int size = icon.size * factor;
  std::vector<std::uint8_t> rgba = icon_rgba(icon.pixels, icon.size, *icon.palette, factor);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

int run_window(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err,
               const WindowIcon* icon) {
  const Clock::time_point launched = Clock::now();
  auto fail = [&err](const std::string& message, int code) {
    err << kPrefix << message << "\n";
    return code;
  };

  SessionSettings settings;
  if (std::string problem = session_settings_for(options, settings); !problem.empty()) {
    return fail(problem, kExitBadArguments);
  }
  // In the window the program runs as long as the player plays.
  settings.stop_after = options.stop_after_given ? options.stop_after_ms * pc::kNanosPerMilli : pc::kNever;
  const bool keep_timeline = settings.audio.has_value();
  // A script's keys play as they would headless: a pause it did not ask
  // for would throw its next key away. With the player at the keyboard the
  // window pauses the game when it loses the focus.
  const bool pause_on_focus_loss = std::none_of(settings.events.begin(), settings.events.end(), [](const ScriptEvent& e) {
    return e.kind == ScriptEvent::Kind::kKey;
  });

  // No display: said before anything is opened or written.
  if (std::string problem = prepare_video_driver(); !problem.empty()) return fail(problem, kExitNoWindow);
  Recorder recorder;
  if (options.record) {
    if (std::string problem = recorder.open(*options.record, settings.machine.rtc_start); !problem.empty()) {
      return fail(problem, kExitHostError);
    }
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface itself (on X11 a shared-memory image), not a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return fail(video_start_failure(SDL_GetError(), process_display_environment()), kExitNoWindow);
  }
  std::unique_ptr<AudioOutput> audio;
  {
    std::string problem;
    audio = AudioOutput::start_sound(problem);
    if (!audio) err << kPrefix << problem << ": running silent" << std::endl;
  }

  int width = 0, height = 0;
  default_window_size(width, height);
  // Shown once it has its icon, so that the window manager finds the icon
  // when the window appears.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // From the moment the window can be seen, SIGINT and SIGTERM take the
  // control-break path (one that comes before the run is taken at its
  // first tick).
  SignalGuard signals;
  SDL_Window* window =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    const std::string problem = SDL_GetError();
    audio.reset();
    SDL_Quit();
    return fail("cannot open a window: " + problem, kExitNoWindow);
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  if (icon) set_icon(window, *icon);
  SDL_ShowWindow(window);
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  // Until the window is destroyed: destroying a window that is gone gives an error too.
  auto gone = std::make_unique<WindowGone>(window);
  int exit_code = 0;
  {
    Session session(std::move(settings), out, err);
    WindowRun run(session, window, *gone, std::move(audio), recorder, keep_timeline, pause_on_focus_loss, err);
    run.start(launched);
    exit_code = session.run(entry);
    run.finish();
    if (std::string problem = recorder.close(session.machine().now()); !problem.empty()) {
      err << kPrefix << problem << "\n";
      if (exit_code == 0) exit_code = kExitHostError;
    }
  }
  // SDL hides a window it destroys, and a window that is gone must not be
  // hidden: SDL waits for its unmapping. Its unmapping came before it was
  // destroyed; taking the events that are left lets SDL see that.
  if (gone->gone()) SDL_PumpEvents();
  SDL_DestroyWindow(window);
  gone.reset();
  SDL_Quit();
  return exit_code;
}

}  // namespace host::window
