// The browser front end's entry: the game in a page, on the same machine the
// window runs, built with emscripten (scripts/web). The page's side (the
// canvas, the keyboard, the timers, fetching files) is the glue in
// host/web/glue.js; this file paces the machine as the window does.
//
// The program blocks as it does on the desktop. Where the window would
// sleep (the machine's idle hook, a frame that is not due yet, the pacing
// tick) the page's wait returns to the browser through Asyncify and the
// program goes on when the wall clock (performance.now) has caught up, or
// when a key comes. Virtual time is held to the page's clock; each frame
// the adapter finishes is drawn once, when the clock reaches it; a still
// screen costs no wake-up per frame; keys enter at whole milliseconds of
// virtual time, as in the window; the speaker plays through Web Audio from
// the player's first key on.
//
// With `?keys=URL&turbo=1` the page replays that key script instead, as the
// headless runner does (host/session.h): as fast as possible in virtual
// time, in a fresh game folder of its own (the shipped level script, and
// `&settings=URL`, a NAME.settings file of NAME=VALUE lines, as its
// SETTINGS.DAT), writing the frame trace, the speaker's WAV and the shots
// into the page's file system, where the page hands them to a test driver
// (window.brelkReplay, host/web/glue.js); `&record=0` writes neither the
// trace nor the sound. Without turbo=1 the script plays at the page's
// clock, shown as a game is.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/ICON.h"
#include "host/changed_rows.h"
#include "host/frame_pacing.h"
#include "host/frame_view.h"
#include "host/front_end_sound.h"
#include "host/icon_image.h"
#include "host/key_entry.h"
#include "host/options.h"
#include "host/pacing.h"
#include "host/program.h"
#include "host/session.h"
#include "host/square_wave.h"
#include "host/text_screen.h"
#include "host/web/keys.h"
#include "pc/machine.h"
#include "pc/rom_data.h"

// The page's side, in host/web/glue.js.
extern "C" {
// Sets up the canvas, the keyboard and the timers.
void web_page_start();
// Returns to the browser until the page's clock reaches `deadline_ms`
// (performance.now), or sooner if `wake_on_key` and a key comes (or has
// come): then 1, else 0. (An Asyncify import.)
int web_wait(double deadline_ms, int wake_on_key);
// Mounts the game folder `path` from the browser's storage: 1, or 0 when
// the page may not store anything (then the folder lives in memory). The
// page stores the folder again whenever the program has written, renamed
// or removed a file there. (An Asyncify import.)
int web_mount_game_folder(const char* path);
// Fetches `url` into the file `path`: 0, or the HTTP status, or -1 when the
// request failed. (An Asyncify import.)
int web_load_file(const char* url, const char* path);
// The next key event the page took: its KeyboardEvent.code and .key into
// the buffers, and the held modifiers and the lock keys' state (kShift |
// kCtrl | kAlt | kAltGraph | kCapsLock | kNumLock); -1 when there is none.
int web_next_key(char* code, int code_size, char* text, int text_size);
// Shows rows `first` to `first + rows - 1` of `width` x `height` RGBA
// pixels on the canvas, which takes that size.
void web_draw(const std::uint8_t* rgba, int width, int height, int first, int rows);
// Makes `size` x `size` RGBA pixels the page's icon (its favicon).
void web_set_icon(const std::uint8_t* rgba, int size);
// The sample rate of the page's sound, 0 until it has started (the
// browser lets a page sound only after the player's first key).
int web_sound_rate();
// Plays `count` 16-bit samples after those given before.
void web_sound_queue(const std::int16_t* samples, int count);
// The speaker has been silent a while: the page's sound stops until the next.
void web_sound_pause();
// The program has ended with `exit_code`, leaving the text screen `text`
// (UTF-8; empty when it did not end in text mode): the page shows it with
// a button to play again.
void web_program_ended(int exit_code, const char* text);
// The page address's query parameter `name` into the buffer: its length,
// or -1 when the address has none (or it does not fit).
int web_query(const char* name, char* value, int value_size);
// A replay has ended with `exit_code`, leaving its files in `folder`: the
// page hands them to the test driver, with the virtual time the replay
// reached in `virtual_ms` and the page's time the program ran in `run_ms`.
void web_replay_ended(int exit_code, const char* folder, double virtual_ms, double run_ms);
}

namespace host::web {

namespace {

// Frames the adapter has finished in the page's run, read by benchmarks
// through web_frames_finished (below) when they ask, not told per frame.
int frames_finished = 0;

constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kCapsLock = 16, kNumLock = 32;

constexpr const char* kGameFolder = "/game";  // the PC's current directory, in the page's file system
constexpr const char* kLevelScriptUrl = "data/lev1.dat";

// A program that works without a pause still returns to the browser this
// often, so that the page draws and takes input.
constexpr double kMaxBusyMs = 16;

// Sound is queued once a frame at most (a frame end queues it, 60 or 70
// times a second), and while it plays on a still screen the tick comes
// this often. Each queue is a message to the page's sound thread and each
// tick a return to the browser: the window's 8 ms would cost the page a
// tenth of a core in play. The page's sound keeps a cushion longer than
// the tick (host/web/glue.js), so that no chunk comes too late.
constexpr pc::Nanos kPageSoundPeriodNs = 14 * pc::kNanosPerMilli;
constexpr pc::Nanos kPageSoundTickNs = 20 * pc::kNanosPerMilli;
// While the program idles in silence the tick has nothing to do: keys end
// the page's waits themselves, and a sound that begins is queued at the
// idle point it begins before (PageRun::idle_until). It comes this often,
// so that a still menu costs only the BIOS timer's wake-ups.
constexpr pc::Nanos kPageSilentTickNs = 250 * pc::kNanosPerMilli;


// Virtual time held to the page's clock: a virtual moment is reached when
// the page's clock has gone as far since the anchor.
class Pacer {
 public:
  void anchor(pc::Nanos now) {
    wall_anchor_ = emscripten_get_now();
    virtual_anchor_ = now;
  }
  double wall_for(pc::Nanos t) const { return wall_anchor_ + static_cast<double>(t - virtual_anchor_) / 1e6; }
  pc::Nanos reached() const {
    return virtual_anchor_ + static_cast<pc::Nanos>((emscripten_get_now() - wall_anchor_) * 1e6);
  }

  // Waits until the page's clock reaches `now` (keys that come meanwhile
  // wait in the page's queue).
  void hold(pc::Nanos now) {
    const double wall = emscripten_get_now();
    double target = wall_for(now);
    if (wall - target > static_cast<double>(kMaxLagNs) / 1e6) {
      anchor(now);
      target = wall_anchor_;
    }
    if (target > wall || wall - returned_at_ >= kMaxBusyMs) wait(target, false);
  }

  // Waits while `until` is ahead of the page's clock; true if a key came first.
  bool wait_ahead(pc::Nanos until) {
    const double deadline = wall_for(until);
    if (deadline <= emscripten_get_now()) return false;
    return wait(deadline, true);
  }

 private:
  bool wait(double deadline, bool wake_on_key) {
    const bool key = web_wait(deadline, wake_on_key ? 1 : 0) != 0;
    returned_at_ = emscripten_get_now();
    return key;
  }

  double wall_anchor_ = 0;
  pc::Nanos virtual_anchor_ = 0;
  double returned_at_ = 0;  // when the page last had its turn
};

// The pictures on the canvas: only the rows that look different from what
// it shows are drawn. Which frames are drawn, and which pass by unseen on a
// still screen, host::FrameView decides, as in the window.
class Canvas {
 public:
  // Draws the rows of `p` that look different from the canvas
  // (host/changed_rows.h); true if any did.
  bool draw(const pc::Picture& p) {
    if (!shown_.take(p, false)) return false;
    const std::vector<bool>& rows = shown_.rows();
    const auto first = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), true) - rows.begin());
    const auto last = static_cast<std::size_t>(rows.rend() - std::find(rows.rbegin(), rows.rend(), true));
    const auto width = static_cast<std::size_t>(p.width);
    rgba_.resize(p.pixels.size() * 4);
    std::uint8_t* out = rgba_.data() + first * width * 4;
    for (std::size_t i = first * width; i < last * width; ++i) {
      const std::uint32_t rgb = p.palette[p.pixels[i]];
      out[0] = static_cast<std::uint8_t>(rgb >> 16);
      out[1] = static_cast<std::uint8_t>(rgb >> 8);
      out[2] = static_cast<std::uint8_t>(rgb);
      out[3] = 255;
      out += 4;
    }
    web_draw(rgba_.data(), p.width, p.height, static_cast<int>(first), static_cast<int>(last - first));
    return true;
  }


 private:
  ShownPicture shown_;  // what the canvas shows
  std::vector<std::uint8_t> rgba_;
};

// The speaker through the page's sound, following virtual time: each call
// renders the speaker's timeline up to the virtual time reached and queues
// it. The page's sound starts with the player's first key (a browser
// sounds only after a gesture): what the speaker played before is not
// heard. A silent speaker queues nothing, and after a while of silence the
// page's sound is stopped until the next sound.
class PageSound {
 public:
  explicit PageSound(pc::Speaker& speaker) : speaker_(speaker) {}

  void feed(pc::Nanos now) {
    if (!wave_) {
      const int rate = web_sound_rate();
      if (rate <= 0) return;  // the timeline is kept until the sound starts
      wave_.emplace(rate, kSpeakerAmplitude);
      // The wave is brought to now, unheard, so that its phase is the
      // timeline's. The page's sound has just started: it stops after a
      // while of silence, as after any sound.
      render(now);
      playing_ = true;
      return;
    }
    render(now);
    if (samples_.empty()) return;
    const pc::Nanos duration = static_cast<pc::Nanos>(samples_.size()) * pc::kNanosPerSecond / wave_->sample_rate_hz();
    switch (silence_.next(all_silent(samples_), duration, playing_)) {
      case SilenceWatch::Verdict::kSkip:
        return;
      case SilenceWatch::Verdict::kStop:
        playing_ = false;
        web_sound_pause();
        return;
      case SilenceWatch::Verdict::kPlay:
        playing_ = true;
        break;
    }
    web_sound_queue(samples_.data(), static_cast<int>(samples_.size()));
  }

  // Whether sound is being queued (then the idle tick comes every 20 ms).
  bool playing() const { return playing_; }
  // Whether the speaker sounds while no sound is being queued: a sound
  // has begun since the last queue.
  bool starting() const { return !playing_ && wave_ && speaker_.on(); }

 private:
  void render(pc::Nanos now) {
    const std::int64_t count = wave_->samples_before(now) - wave_->next_sample();
    samples_.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (!samples_.empty()) wave_->render(speaker_.timeline(), samples_.data(), samples_.size());
    speaker_.discard_before(now);
  }

  pc::Speaker& speaker_;
  std::optional<SquareWave> wave_;
  std::vector<std::int16_t> samples_;
  SilenceWatch silence_;
  bool playing_ = false;
};

// One run in the page: the pacing tick, the frames and the keys around the
// session that runs the program. When frames are drawn and how long the
// page waits host::FramePacing decides, as in the window; the page is its
// presenter: the canvas, and the page's clock through Pacer.
class PageRun final : private FramePresenter {
 public:
  explicit PageRun(Session& session)
      : machine_(session.machine()),
        frames_(machine_, *this),
        keys_(machine_, KeyEntry::Form::kAsReplayed),
        sound_(machine_.speaker()) {
    source_ = machine_.scheduler().add_source([this] { tick(); });
  }

  void start() {
    pacer_.anchor(machine_.now());
    machine_.scheduler().schedule(source_, (machine_.now() / kTickNs + 1) * kTickNs);
    machine_.set_idle_hook([this](pc::Nanos until) { idle_until(until); });
    frame_listener_ = machine_.add_frame_listener([this] { frame_ended(); });
    frames_.show(machine_.now());  // the screen at power-on, until the first frame is done
  }

  void finish() {
    machine_.set_idle_hook(nullptr);
    frame_listener_.reset();
    machine_.scheduler().cancel(source_);
    keys_.cancel();
    web_sound_pause();
  }

 private:
  // FramePresenter: the canvas and the page's clock.
  bool present(const pc::Picture& picture) override { return canvas_.draw(picture); }
  bool hold(pc::Nanos now) override {
    pacer_.hold(now);
    return true;  // the page does not go away under a running program
  }
  bool sleep_until(pc::Nanos wake) override { return pacer_.wait_ahead(wake); }
  pc::Nanos reached() const override { return pacer_.reached(); }

  void tick() {
    const pc::Nanos now = machine_.now();
    frames_.stir();
    pacer_.hold(now);
    service(now);
  }

  // The tick's work, done by every drawn frame end too: the page's keys
  // enter, the sound is queued, and the tick is due again one period on
  // (while the program idles: sooner while sound plays, else seldom).
  void service(pc::Nanos now) {
    enter_keys(now);
    if (now - sound_at_ >= kPageSoundPeriodNs) feed_sound(now);
    machine_.scheduler().schedule(
        source_, idle_since_tick_ ? whole_ms(now + (sound_.playing() ? kPageSoundTickNs : kPageSilentTickNs))
                                  : next_tick(now, false, true, false));
    idle_since_tick_ = false;
  }

  void feed_sound(pc::Nanos now) {
    sound_.feed(now);
    sound_at_ = now;
  }

  // The machine's idle hook: the program idles until `until`. A sound that
  // has just begun is queued at once, so that the seldom tick of a still
  // screen does not hold it back. Then the page returns to the browser
  // until its clock reaches `until` (on a still screen, the frames to come
  // as well); a key meanwhile brings the tick forward to the virtual
  // millisecond the clock has reached, and the machine's jump stops there.
  void idle_until(pc::Nanos until) {
    idle_since_tick_ = true;
    if (sound_.starting()) {
      feed_sound(machine_.now());
      machine_.scheduler().schedule(source_, std::min(machine_.scheduler().pending(source_),
                                                      whole_ms(machine_.now() + kPageSoundTickNs)));
    }
    if (const auto at = frames_.idle(until, machine_.scheduler().pending(source_))) {
      machine_.scheduler().schedule(source_, *at);
    }
  }

  // A frame is finished: drawn when the page's clock reaches its virtual
  // time; a still frame passes by.
  void frame_ended() {
    ++frames_finished;
    if (frames_.frame_ended() != FramePacing::Frame::kPassedBy) service(machine_.now());
  }

  void enter_keys(pc::Nanos now) {
    char code[32];
    char text[16];
    int mods = 0;
    presses_.clear();
    while ((mods = web_next_key(code, sizeof code, text, sizeof text)) >= 0) {
      PageKey event{code, text, (mods & kShift) != 0, (mods & kCtrl) != 0, (mods & kAlt) != 0,
                    (mods & kAltGraph) != 0, (mods & kCapsLock) != 0, (mods & kNumLock) != 0};
      if (const auto press = key_press_for(event)) presses_.push_back(*press);
    }
    if (presses_.empty()) return;
    frames_.stir();
    keys_.enter(now, presses_);
  }

  pc::Machine& machine_;
  Pacer pacer_;
  Canvas canvas_;
  FramePacing frames_;
  KeyEntry keys_;
  PageSound sound_;
  pc::Scheduler::Source source_;
  pc::Machine::FrameListener frame_listener_;
  pc::Nanos sound_at_ = 0;  // when sound was last queued
  bool idle_since_tick_ = false;  // the idle hook ran since the last tick
  std::vector<KeyPress> presses_;
};

std::optional<std::string> query(const char* name) {
  char value[2048];
  const int n = web_query(name, value, sizeof value);
  if (n < 0) return std::nullopt;
  return std::string(value, static_cast<std::size_t>(n));
}

// The turbo replay's machine, run as fast as possible: the frame listener
// returns to the browser every kTurboSliceMs of the page's clock, so that
// the page stays alive; that costs the program no virtual time.
constexpr double kTurboSliceMs = 50;

constexpr const char* kReplayFolder = "/replay";  // the replay's working directory: trace, sound, shots
constexpr const char* kReplayKeys = "/replay-input/session.keys";

// What the runner leaves beside the replay's own files, as
// scripts/compare-timelines keeps it: stdout.txt, stderr.txt and
// exit-code.txt. (The program's output is not echoed to the page's
// console, where a driver takes an error line for a fault of the page.)
void save_replay_end(const std::filesystem::path& work, int exit_code, const std::string& out, const std::string& err,
                     double virtual_ms, double run_ms) {
  std::ofstream(work / "stdout.txt", std::ios::binary) << out;
  std::ofstream(work / "stderr.txt", std::ios::binary) << err;
  std::ofstream(work / "exit-code.txt", std::ios::binary) << exit_code << "\n";
  web_replay_ended(exit_code, work.c_str(), virtual_ms, run_ms);
}

int fail_replay(const std::string& problem) {
  std::cerr << "brelk-attack: " << problem << "\n";
  save_replay_end(kReplayFolder, kExitBadArguments, "", "brelk-attack: " + problem + "\n", 0, 0);
  return kExitBadArguments;
}

// Replays the key script at `keys_url` as the headless runner replays
// `--headless --dir game --keys K --audio sound.wav --frame-trace frames.txt`
// in a folder holding game/: the same files, output and exit code. Without
// `record` (&record=0, for timing the program alone) it writes no trace and
// no sound, as `--headless --dir game --keys K`.
int replay_script(const std::string& keys_url, bool turbo, bool record) {
  web_page_start();
  std::error_code ec;
  const std::filesystem::path work = kReplayFolder;
  const std::filesystem::path game = work / "game";
  std::filesystem::create_directories(game, ec);
  std::filesystem::create_directories(std::filesystem::path(kReplayKeys).parent_path(), ec);
  if (ec) return fail_replay("cannot make the replay's folders: " + ec.message());

  const std::string level_script = (game / "lev1.dat").string();
  if (const int status = web_load_file(kLevelScriptUrl, level_script.c_str()); status != 0) {
    std::cerr << "brelk-attack: cannot load " << kLevelScriptUrl << " (" << status << ")\n";
  }
  if (const int status = web_load_file(keys_url.c_str(), kReplayKeys); status != 0) {
    return fail_replay("cannot load the key script " + keys_url + " (" + std::to_string(status) + ")");
  }
  Options options;
  if (const auto settings_url = query("settings")) {
    const std::string fetched = (work.parent_path() / "replay-input" / "session.settings").string();
    if (const int status = web_load_file(settings_url->c_str(), fetched.c_str()); status != 0) {
      return fail_replay("cannot load the settings " + *settings_url + " (" + std::to_string(status) + ")");
    }
    options.settings = fetched;  // the game folder's SETTINGS.DAT, as --settings gives it
  }

  std::filesystem::current_path(work, ec);
  if (ec) return fail_replay("cannot enter " + work.string() + ": " + ec.message());
  options.dir = "game";
  options.keys = kReplayKeys;
  if (record) {
    options.audio = "sound.wav";
    options.frame_trace = "frames.txt";
  }
  SessionSettings settings;
  if (std::string problem = session_settings_for(options, settings); !problem.empty()) return fail_replay(problem);

  std::ostringstream out, err;
  int exit_code = 0;
  double virtual_ms = 0;
  const double started = emscripten_get_now();
  {
    Session session(std::move(settings), out, err);
    pc::Machine& machine = session.machine();
    if (turbo) {
      double slice_from = emscripten_get_now();
      pc::Machine::FrameListener listener = machine.add_frame_listener([&slice_from] {
        if (emscripten_get_now() - slice_from < kTurboSliceMs) return;
        web_wait(0, 0);
        slice_from = emscripten_get_now();
      });
      exit_code = session.run(&brelk::main);
      listener.reset();
    } else {
      PageRun run(session);
      run.start();
      exit_code = session.run(&brelk::main);
      run.finish();
    }
    virtual_ms = static_cast<double>(machine.now()) / 1e6;
  }
  const double run_ms = emscripten_get_now() - started;
  save_replay_end(work, exit_code, out.str(), err.str(), virtual_ms, run_ms);
  return exit_code;
}

int run_page() {
  if (const auto keys = query("keys")) return replay_script(*keys, query("turbo") == "1", query("record") != "0");
  web_page_start();
  // The program's own icon, as the window has it.
  const std::vector<std::uint8_t> icon = host::icon_rgba(brelk::ICON32.Pixels, 32, pc::default_palette(), 1);
  web_set_icon(icon.data(), 32);

  // The game folder, kept in the browser's storage, is given the shipped
  // level script from the site when it has none, as the desktop's is.
  web_mount_game_folder(kGameFolder);
  const std::string level_script = std::string(kGameFolder) + "/lev1.dat";
  std::error_code ec;
  if (!std::filesystem::exists(level_script, ec)) {
    if (const int status = web_load_file(kLevelScriptUrl, level_script.c_str()); status != 0) {
      // The game says so itself ("Error opening lev1.dat").
      std::cerr << "brelk-attack: cannot load " << kLevelScriptUrl << " (" << status << ")\n";
    }
  }

  Options options;
  options.dir = kGameFolder;
  SessionSettings settings;
  if (std::string problem = session_settings_for(options, settings); !problem.empty()) {
    std::cerr << "brelk-attack: " << problem << "\n";
    web_program_ended(kExitBadArguments, "");
    return kExitBadArguments;
  }
  // The program runs as long as the player plays; the text screen it
  // leaves is shown in the page, as a terminal shows it.
  settings.stop_after = pc::kNever;
  settings.print_text_screen = false;

  int exit_code = 0;
  std::string text;
  {
    Session session(std::move(settings), std::cout, std::cerr);
    PageRun run(session);
    run.start();
    exit_code = session.run(&brelk::main);
    run.finish();
    if (session.machine().vga().text_mode()) text = text_screen_utf8(session.machine().bios());
  }
  web_program_ended(exit_code, text.c_str());
  return exit_code;
}

}  // namespace

}  // namespace host::web

// For the page's benchmark counts (host/web/glue.js).
extern "C" EMSCRIPTEN_KEEPALIVE int web_frames_finished() { return host::web::frames_finished; }

int main() { return host::web::run_page(); }
