#include "host/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/headless.h"
#include "host/session.h"
#include "host/square_wave.h"
#include "host/window/audio_output.h"
#include "host/window/display_check.h"
#include "host/window/event_wait.h"
#include "host/window/key_input.h"
#include "host/window/presenter.h"
#include "host/window/recorder.h"
#include "pc/machine.h"

namespace host::window {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrefix = "brelk-attack: ";
constexpr const char* kTitle = "BRELK ATTACK";
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;

constexpr pc::Nanos kTickNs = 4 * pc::kNanosPerMilli;  // the pacing source's period while the program works
// While the program idles (polling, halted, in a delay), the machine's idle
// hook holds virtual time to the wall clock at every jump, and the tick is
// needed only for frames and sound: it comes at the next frame, at most this
// far apart.
constexpr pc::Nanos kIdleTickNs = 17 * pc::kNanosPerMilli;
// How far virtual time may run ahead of the wall clock at an idle jump.
constexpr pc::Nanos kAheadNs = 4 * pc::kNanosPerMilli;
// Window events are taken when the wait sees input from the window system,
// after a frame was drawn or the window changed (that may have read events
// off the connection), and at least this often (for what reaches SDL by
// another way); where the wait cannot watch the window system, on every
// tick.
constexpr pc::Nanos kEventPeriodNs = 50 * pc::kNanosPerMilli;
// Sound is queued every other tick: often enough for the sound queue,
// rarely enough to cost little.
constexpr pc::Nanos kAudioPeriodNs = 8 * pc::kNanosPerMilli;
// After this long without a sound the device is closed (its thread then
// sleeps); it opens again with the next sound.
constexpr pc::Nanos kAudioIdleNs = 2'000 * pc::kNanosPerMilli;
constexpr std::int64_t kFramesPerSecond = 60;            // pictures shown at most this often
constexpr pc::Nanos kMaxLagNs = 250 * pc::kNanosPerMilli;  // further behind: the wall clock is not chased
constexpr auto kCloseGrace = std::chrono::seconds(10);

// The sound queue, in samples: topped up to the target when it runs low,
// emptied when it holds more than the most latency allowed.
constexpr std::size_t kAudioTarget = kAudioRateHz * 25 / 1000;
constexpr std::size_t kAudioLow = kAudioRateHz * 6 / 1000;
constexpr std::size_t kAudioHigh = kAudioRateHz * 45 / 1000;
constexpr std::int16_t kAmplitude = 5'000;  // a moderate volume for a square wave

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

class WindowRun {
 public:
  WindowRun(Session& session, SDL_Window* window, std::unique_ptr<AudioOutput> audio, Recorder& recorder,
            bool keep_timeline, std::ostream& err)
      : session_(session),
        machine_(session.machine()),
        window_(window),
        presenter_(window),
        wait_(window),
        audio_(std::move(audio)),
        sound_(audio_ != nullptr),
        wave_(kAudioRateHz, kAmplitude),
        recorder_(recorder),
        keep_timeline_(keep_timeline),
        err_(err),
        report_first_frame_(report_first_frame()) {
    source_ = machine_.scheduler().add_source([this] { tick(); });
    key_source_ = machine_.scheduler().add_source([this] { enter_pending_keys(); });
  }

  // Virtual time 0 is now; the first tick follows after one period.
  void start(Clock::time_point launched) {
    launched_ = launched;
    wall_anchor_ = Clock::now();
    virtual_anchor_ = machine_.now();
    machine_.scheduler().schedule(source_, (machine_.now() / kTickNs + 1) * kTickNs);
    machine_.set_idle_hook([this](pc::Nanos until) { idle_until(until); });
    if (audio_) {
      audio_->queue_silence(kAudioTarget);
      audio_->start();
    }
    show_frame(machine_.now());
  }

  void finish() {
    machine_.set_idle_hook(nullptr);
    machine_.scheduler().cancel(source_);
    machine_.scheduler().cancel(key_source_);
    if (audio_) audio_->stop();
  }

 private:
  void tick() {
    const pc::Nanos now = machine_.now();
    presses_.clear();
    if (paced_) pace(now);
    take_signals(now);
    if (!closed_ && (events_due_ || now - events_at_ >= kEventPeriodNs || !wait_.watches_connection())) {
      take_events(now);
    }
    if (!closed_) {
      keys_.flush(presses_);
      enter_keys(now);
    }
    if (!closed_ && now >= next_frame_ && show_frame(now)) events_due_ = true;
    if (now - audio_at_ >= kAudioPeriodNs) {
      audio_at_ = now;
      if (sound_) feed_audio(now);
      if (!keep_timeline_) machine_.speaker().discard_before(now);
    }
    if (closed_ && Clock::now() - closed_at_ > kCloseGrace) {
      Session::stop(1, "stopped: the program did not end after its window was closed");
    }
    machine_.scheduler().schedule(source_, next_tick(now));
    idle_since_tick_ = false;
  }

  // The next tick: one period on while the program works; while it idles,
  // the next frame (sooner while sound plays, which is queued every 8 ms).
  pc::Nanos next_tick(pc::Nanos now) const {
    if (!idle_since_tick_ || !paced_) return whole_ms(now + kTickNs);
    pc::Nanos next = std::max(now + kTickNs, next_frame_);
    next = std::min(next, now + (audio_ ? kAudioPeriodNs : kIdleTickNs));
    return whole_ms(next);
  }

  // Times at which keys enter the machine are whole milliseconds, as the
  // recording writes them, so that a replay enters them at the same moment.
  static pc::Nanos whole_ms(pc::Nanos t) {
    return (t + pc::kNanosPerMilli - 1) / pc::kNanosPerMilli * pc::kNanosPerMilli;
  }

  // The keys taken at `now` enter now, or at the next whole millisecond if a
  // handler has carried the clock past the tick's own time.
  void enter_keys(pc::Nanos now) {
    if (presses_.empty()) return;
    if (now % pc::kNanosPerMilli == 0 && pending_.empty()) {
      for (const KeyPress& press : presses_) enter_key(now, press);
      return;
    }
    pending_.insert(pending_.end(), presses_.begin(), presses_.end());
    machine_.scheduler().schedule(key_source_, whole_ms(now));
  }

  void enter_pending_keys() {
    const pc::Nanos now = machine_.now();
    std::vector<KeyPress> keys;
    keys.swap(pending_);
    if (now % pc::kNanosPerMilli != 0) {
      pending_.swap(keys);
      machine_.scheduler().schedule(key_source_, whole_ms(now));
      return;
    }
    for (const KeyPress& press : keys) enter_key(now, press);
  }

  // The machine's idle hook: the program idles until `until`. Sleep until the
  // wall clock is within kAheadNs of it, watching the window system; if the
  // player does something meanwhile, the tick comes forward to the virtual
  // millisecond the wall clock has reached, and the machine's jump stops there.
  void idle_until(pc::Nanos until) {
    if (!paced_ || closed_) return;
    idle_since_tick_ = true;
    const Clock::time_point wall = Clock::now();
    const Clock::time_point deadline = wall_for(until - kAheadNs);
    if (deadline <= wall) return;
    if (!wait_.wait_until(deadline, wall, true)) return;
    pc::Nanos at = virtual_anchor_ + std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - wall_anchor_).count();
    at = whole_ms(std::max(at, machine_.now() + 1));
    if (at < until && at < machine_.scheduler().pending(source_)) {
      events_due_ = true;
      machine_.scheduler().schedule(source_, at);
    }
  }

  Clock::time_point wall_for(pc::Nanos virtual_time) const {
    return wall_anchor_ + std::chrono::nanoseconds(virtual_time - virtual_anchor_);
  }

  // Holds virtual time to the wall clock: wait while it is ahead (taking
  // the window's events if they arrive meanwhile: their keys enter at this
  // tick's virtual time, as they would had they been taken after the wait);
  // when it has fallen far behind (the host was busy or suspended), carry
  // on from here rather than racing to catch up.
  void pace(pc::Nanos now) {
    auto target = wall_anchor_ + std::chrono::nanoseconds(now - virtual_anchor_);
    const auto wall = Clock::now();
    if (wall - target > std::chrono::nanoseconds(kMaxLagNs)) {
      wall_anchor_ = wall;
      virtual_anchor_ = now;
      target = wall;
    }
    if (wait_.wait_until(target, wall, !closed_)) {
      take_events(now);
      std::this_thread::sleep_until(target);
    }
  }

  void take_signals(pc::Nanos now) {
    const int count = g_signals.load(std::memory_order_relaxed);
    if (count == signals_seen_) return;
    signals_seen_ = count;
    if (break_requested_) Session::stop(130, "interrupted");
    enter_key(now, KeyPress{pc::PcKey::kPause, ctrl_only()});
  }

  static pc::Modifiers ctrl_only() {
    pc::Modifiers mods;
    mods.ctrl = true;
    return mods;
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
    switch (event.type) {
      case SDL_QUIT:
        close_window(now);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            close_window(now);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
            presenter_.invalidate();
            next_frame_ = now;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if ((event.key.keysym.scancode == SDL_SCANCODE_RETURN || event.key.keysym.scancode == SDL_SCANCODE_KP_ENTER) &&
            (event.key.keysym.mod & KMOD_ALT) && !(event.key.keysym.mod & KMOD_CTRL)) {
          keys_.flush(presses_);
          if (!event.key.repeat) toggle_fullscreen(now);
          break;
        }
        keys_.feed(event, presses_);
        break;
      default:
        keys_.feed(event, presses_);
        break;
    }
  }

  // A key enters the machine as a replay of the recording enters it.
  void enter_key(pc::Nanos now, const KeyPress& press) {
    const pc::Modifiers locks = machine_.keyboard().modifiers();
    const auto key = script_key_for(press.key, press.mods, locks);
    if (!key) return;
    pc::Modifiers mods = key->mods;
    mods.caps_lock = locks.caps_lock;
    mods.num_lock = locks.num_lock;
    if (pc::is_control_break(key->key, mods)) break_requested_ = true;
    recorder_.key(now, *key);
    machine_.press_key(key->key, mods);
  }

  void close_window(pc::Nanos now) {
    if (closed_) return;
    SDL_HideWindow(window_);
    closed_ = true;
    closed_at_ = Clock::now();
    paced_ = false;  // the rest of the way out runs as fast as it can
    sound_ = false;
    if (audio_) {
      audio_->stop();
      audio_.reset();
    }
    enter_key(now, KeyPress{pc::PcKey::kPause, ctrl_only()});
  }

  void toggle_fullscreen(pc::Nanos now) {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(fullscreen ? SDL_ENABLE : SDL_DISABLE);
    presenter_.invalidate();
    next_frame_ = now;
    events_due_ = true;
  }

  // Shows the picture at `now` if it changed; true if anything was drawn.
  bool show_frame(pc::Nanos now) {
    machine_.vga().scan_out(now, picture_);
    const bool drawn = presenter_.present(picture_);
    if (drawn && report_first_frame_ && !first_frame_reported_) {
      first_frame_reported_ = true;
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - launched_).count();
      err_ << kPrefix << "first frame shown after " << ms << " ms" << std::endl;
    }
    next_frame_ = pc::time_of_cycle(pc::cycles_at(now, kFramesPerSecond) + 1, kFramesPerSecond);
    return drawn;
  }

  // The speaker's sound up to now, rendered against virtual time and queued.
  // After a while of silence the device is closed; the first sound after it
  // opens it again behind the same cushion of silence as at the start, so
  // the sound keeps its place against virtual time and starts cleanly.
  void feed_audio(pc::Nanos now) {
    const std::int64_t end = wave_.samples_before(now);
    const std::int64_t count = end - wave_.next_sample();
    if (count <= 0) return;
    samples_.resize(static_cast<std::size_t>(count));
    wave_.render(machine_.speaker().timeline(), samples_.data(), samples_.size());
    const bool silent = std::all_of(samples_.begin(), samples_.end(), [](std::int16_t v) { return v == 0; });
    if (silent) {
      silent_ns_ += kAudioPeriodNs;
      if (!audio_) return;
      if (silent_ns_ >= kAudioIdleNs) {
        // What is queued is silence too: nothing is cut off.
        audio_->stop();
        audio_.reset();
        return;
      }
    } else {
      silent_ns_ = 0;
      if (!audio_) {
        std::string problem;
        audio_ = AudioOutput::open(problem);
        if (!audio_) {
          sound_ = false;
          err_ << kPrefix << "the sound device did not open again (" << problem << "): running silent" << std::endl;
          return;
        }
        audio_->queue_silence(kAudioTarget);
        audio_->start();
      }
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

  Session& session_;
  pc::Machine& machine_;
  SDL_Window* window_;
  Presenter presenter_;
  EventWait wait_;
  KeyInput keys_;
  std::unique_ptr<AudioOutput> audio_;
  bool sound_;                // false once the device is gone for good
  pc::Nanos silent_ns_ = 0;  // how long the speaker has been silent
  SquareWave wave_;
  Recorder& recorder_;
  const bool keep_timeline_;
  std::ostream& err_;
  const bool report_first_frame_;

  pc::Scheduler::SourceId source_ = -1;
  pc::Scheduler::SourceId key_source_ = -1;  // keys held back to a whole millisecond
  std::vector<KeyPress> pending_;
  bool idle_since_tick_ = false;  // the idle hook ran since the last tick
  Clock::time_point launched_{};
  Clock::time_point wall_anchor_{};
  pc::Nanos virtual_anchor_ = 0;
  pc::Nanos next_frame_ = 0;
  pc::Nanos events_at_ = 0;  // when the window's events were last taken
  bool events_due_ = false;   // take them on the next tick
  pc::Nanos audio_at_ = 0;   // when sound was last queued
  bool paced_ = true;
  bool closed_ = false;
  bool break_requested_ = false;
  bool first_frame_reported_ = false;
  Clock::time_point closed_at_{};
  int signals_seen_ = 0;
  pc::Picture picture_;
  std::vector<KeyPress> presses_;
  std::vector<std::int16_t> samples_;
};

}  // namespace

int run_window(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err) {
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

  // No display: said before anything is opened or written.
  if (std::string problem = prepare_video_driver(); !problem.empty()) return fail(problem, 1);
  Recorder recorder;
  if (options.record) {
    if (std::string problem = recorder.open(*options.record, settings.machine.rtc_start); !problem.empty()) {
      return fail(problem, kExitBadArguments);
    }
  }

  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface itself (on X11 a shared-memory image), not a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(video_start_failure(SDL_GetError()), 1);
  std::unique_ptr<AudioOutput> audio;
  {
    std::string problem;
    audio = AudioOutput::start_sound(problem);
    if (!audio) err << kPrefix << problem << ": running silent" << std::endl;
  }

  int width = 0, height = 0;
  default_window_size(width, height);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    const std::string problem = SDL_GetError();
    audio.reset();
    SDL_Quit();
    return fail("cannot open a window: " + problem, 1);
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();

  int exit_code = 0;
  {
    Session session(std::move(settings), out, err);
    WindowRun run(session, window, std::move(audio), recorder, keep_timeline, err);
    SignalGuard signals;
    run.start(launched);
    exit_code = session.run(entry);
    run.finish();
    recorder.close(session.machine().now());
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exit_code;
}

}  // namespace host::window
