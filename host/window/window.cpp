#include "host/window/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/icon_image.h"
#include "host/session.h"
#include "host/window/audio_output.h"
#include "host/window/display_check.h"
#include "host/window/presenter.h"
#include "host/window/recorder.h"
#include "host/window/signal_guard.h"
#include "host/window/window_gone.h"
#include "host/window/window_run.h"
#include "pc/machine.h"

namespace host::window {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPrefix = "brelk-attack: ";
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;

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

// What the command line asks of the run: the session's settings, and how
// the window plays them.
struct RunPlan {
  SessionSettings settings;
  bool keep_timeline = false;        // the speaker's sound is saved: none of it is discarded
  bool pause_on_focus_loss = false;  // the player is at the keyboard, no script plays keys
};

// The plan for `options`; an empty string or the problem.
std::string plan_run(const Options& options, RunPlan& plan) {
  if (std::string problem = session_settings_for(options, plan.settings); !problem.empty()) return problem;
  // In the window the program runs as long as the player plays.
  plan.settings.stop_after = options.stop_after_given ? options.stop_after_ms * pc::kNanosPerMilli : pc::kNever;
  plan.keep_timeline = plan.settings.audio.has_value();
  // A script's keys play as they would headless: a pause it did not ask
  // for would throw its next key away. With the player at the keyboard the
  // window pauses the game when it loses the focus.
  const auto& events = plan.settings.events;
  plan.pause_on_focus_loss = std::none_of(events.begin(), events.end(), [](const ScriptEvent& e) {
    return e.kind == ScriptEvent::Kind::kKey;
  });
  return {};
}

// SDL's video and events, as the window uses them; an empty string or the problem.
std::string start_video() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface itself (on X11 a shared-memory image), not a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    return video_start_failure(SDL_GetError(), process_display_environment());
  }
  return {};
}

// The sound device, or none (said on `err`): the game then runs silent.
std::unique_ptr<AudioOutput> open_sound(std::ostream& err) {
  std::string problem;
  std::unique_ptr<AudioOutput> audio = AudioOutput::start_sound(problem);
  if (!audio) err << kPrefix << problem << ": running silent" << std::endl;
  return audio;
}

// The window, shown, with its icon; null (with `problem` set) if it cannot open.
SDL_Window* open_window(const Options& options, const WindowIcon* icon, std::string& problem) {
  int width = 0, height = 0;
  default_window_size(width, height);
  // Shown once it has its icon, so that the window manager finds the icon
  // when the window appears.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) {
    problem = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  if (icon) set_icon(window, *icon);
  SDL_ShowWindow(window);
  if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return window;
}

// The session in the window until the program ends, the recording closed
// after it: the exit code for the process.
int play(RunPlan& plan, SDL_Window* window, WindowGone& gone, std::unique_ptr<AudioOutput> audio, Recorder& recorder,
         int (*entry)(), Clock::time_point launched, std::ostream& out, std::ostream& err) {
  Session session(std::move(plan.settings), out, err);
  WindowRun run(session, window, gone, std::move(audio), recorder, plan.keep_timeline, plan.pause_on_focus_loss, err);
  run.start(launched);
  int exit_code = session.run(entry);
  run.finish();
  if (std::string problem = recorder.close(session.machine().now()); !problem.empty()) {
    err << kPrefix << problem << "\n";
    if (exit_code == 0) exit_code = kExitHostError;
  }
  return exit_code;
}

// The window and SDL closed after the run.
void close_window(SDL_Window* window, std::unique_ptr<WindowGone> gone) {
  // SDL hides a window it destroys, and a window that is gone must not be
  // hidden: SDL waits for its unmapping. Its unmapping came before it was
  // destroyed; taking the events that are left lets SDL see that.
  if (gone->gone()) SDL_PumpEvents();
  SDL_DestroyWindow(window);
  gone.reset();
  SDL_Quit();
}

}  // namespace

int run_window(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err,
               const WindowIcon* icon) {
  const Clock::time_point launched = Clock::now();
  auto fail = [&err](const std::string& message, int code) {
    err << kPrefix << message << "\n";
    return code;
  };

  RunPlan plan;
  if (std::string problem = plan_run(options, plan); !problem.empty()) return fail(problem, kExitBadArguments);
  // No display: said before anything is opened or written.
  if (std::string problem = prepare_video_driver(); !problem.empty()) return fail(problem, kExitNoWindow);
  Recorder recorder;
  if (options.record) {
    if (std::string problem = recorder.open(*options.record, plan.settings.machine.rtc_start); !problem.empty()) {
      return fail(problem, kExitHostError);
    }
  }
  if (std::string problem = start_video(); !problem.empty()) return fail(problem, kExitNoWindow);
  std::unique_ptr<AudioOutput> audio = open_sound(err);

  // From the moment the window can be seen, SIGINT and SIGTERM take the
  // control-break path (one that comes before the run is taken at its
  // first tick).
  SignalGuard signals;
  std::string problem;
  SDL_Window* window = open_window(options, icon, problem);
  if (!window) {
    audio.reset();
    SDL_Quit();
    return fail("cannot open a window: " + problem, kExitNoWindow);
  }
  // Until the window is destroyed: destroying a window that is gone gives an error too.
  auto gone = std::make_unique<WindowGone>(window);
  const int exit_code = play(plan, window, *gone, std::move(audio), recorder, entry, launched, out, err);
  close_window(window, std::move(gone));
  return exit_code;
}

}  // namespace host::window
