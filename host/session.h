// One run of a program on a fresh PC, as every front end does it: the
// machine is powered on and made current, its console connected to the
// host's streams, the key script's events and the run's time limit
// scheduled on its clock, the program's entry called, and, when the program
// has ended, the text screen it leaves printed and the speaker's sound saved.
//
// Screenshots and the frame trace follow the adapter's frames: a shot shows
// the last frame finished (at the end of its active display) by the shot's
// time, and the trace has one line per frame as it finishes.
//
// A front end may add its own event sources to machine().scheduler() before
// run() (the window front end's pacing), and may end the run from any of
// them with Session::stop().
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/key_script.h"
#include "host/options.h"
#include "pc/machine.h"

namespace host {

// Thrown from a host-side event (the time limit, a failed screenshot, a
// front end giving up) to unwind the program back to Session::run. Nothing
// in the program catches it; unlike pc::ProgramTerminated it runs no exit
// processing: the program is stopped as a process is killed.
struct SessionStopped {
  int exit_code = 1;
  std::string message;  // one line for standard error
};

// The front ends' own exit codes (README, "Exit codes"); otherwise the
// process ends with the program's.
inline constexpr int kExitStopped = 124;     // the time limit ran out
inline constexpr int kExitHostError = 1;     // a file of the run (screenshot, sound, trace, recording) could not be written
inline constexpr int kExitBadArguments = 2;  // bad arguments, a bad key script, an unusable game folder
inline constexpr int kExitNoWindow = 1;      // the window could not open, or did not let the program end
inline constexpr int kExitInterrupted = 130;  // the window's second SIGINT or SIGTERM (128 + SIGINT)

struct SessionSettings {
  pc::MachineConfig machine;
  std::vector<ScriptEvent> events;                // pressed and shot at their times
  pc::Nanos stop_after = pc::kNever;              // stop the program if it still runs then
  std::optional<std::filesystem::path> audio;     // save the speaker's sound here (WAV)
  std::optional<std::filesystem::path> frame_trace;  // write one line per emulated frame here
  std::filesystem::path working_directory = ".";  // relative screenshot paths start here
  bool print_text_screen = true;                  // print the final text screen to `out`
};

// The session settings both front ends build from `options`: the key
// script's events and clock, the game folder (prepared: the per-user one is
// created and seeded; given the --settings file's SETTINGS.DAT), the battery clock (--rtc, else the script's, else the
// host's local time), the time limit and the sound file. Returns an empty
// string or one line naming the problem.
std::string session_settings_for(const Options& options, SessionSettings& settings);

// The host's local time now: the battery clock's default start. The only
// place the project reads the host clock for the PC.
pc::DateTime host_local_time();

class Session {
 public:
  // The program's standard output and error, and the runner's messages
  // (on `err`, each one line starting "brelk-attack: ").
  Session(SessionSettings settings, std::ostream& out, std::ostream& err);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  pc::Machine& machine() { return *machine_; }

  // Runs `entry` until the program ends and returns the exit code for the
  // process: the program's (0..255), kExitStopped, or kExitHostError when a
  // file of the run could not be written (the sound file or the frame trace
  // cannot be created: before the program starts; a screenshot: when it is
  // taken; the sound file or the trace cannot be completed: at the end).
  // The browser build lets this function alone catch exceptions, naming it
  // by its mangled name (host/web/CMakeLists.txt): renamed, it must be
  // renamed there too (the browser's replays would abort at the end).
  int run(int (*entry)());

  // Ends the run from a host-side event with `exit_code` and `message`.
  [[noreturn]] static void stop(int exit_code, std::string message);

  // Saves the last frame the adapter finished by now (the picture at this
  // moment if none did within kShotLookback); an empty string or the problem.
  std::string screenshot(const std::filesystem::path& path);

  // A shot looks this far back for the last finished frame: every frame
  // ending this close before a pending shot is kept (a mode's frame is at
  // most a few tens of milliseconds long).
  static constexpr pc::Nanos kShotLookback = 250 * pc::kNanosPerMilli;

  // One line of the frame trace for the frame that ended at `now`: its
  // number (from 1), the virtual time in ns, the start address in effect,
  // the line compare, a hash of the DAC and `pixels`, the picture_hash of
  // the frame's scanned-out picture. With the DAC's colours the pixels are
  // what the player sees, so a difference in video memory shows in the
  // trace in the frame that shows it, not only when a shot is taken.
  static std::string frame_trace_line(std::uint64_t frame, pc::Nanos now, pc::Vga& vga, std::uint64_t pixels);

  // A 64-bit hash of a picture's size and DAC indices (not its colours: the
  // DAC's hash has them). Changes with any pixel; not a secure hash.
  static std::uint64_t picture_hash(const pc::Picture& picture);

 private:
  // The steps of run().
  bool create_outputs();
  void start_events();
  int finish(int exit_code);

  void frame_ended();
  pc::Nanos next_shot_at();
  void fire_script_events();
  void schedule_next_script_event();
  std::string write_audio(pc::Nanos end);

  SessionSettings settings_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<pc::Machine> machine_;
  std::size_t next_event_ = 0;
  std::size_t next_shot_ = 0;  // no shot among the events from next_event_ up to here
  pc::Scheduler::Source script_source_;
  pc::Scheduler::Source stop_source_;

  pc::Machine::FrameListener frame_listener_;
  std::uint64_t frames_ = 0;
  std::ofstream trace_;
  pc::Picture trace_picture_;                 // every frame scanned out for the trace
  std::uint64_t trace_pixel_version_ = 0;     // the pixel_version trace_pixels_ was taken of
  std::uint64_t trace_pixels_ = 0;            // picture_hash(trace_picture_)
  pc::Picture last_frame_;             // the last frame kept for a shot
  pc::Nanos last_frame_at_ = pc::kNever;
};

}  // namespace host
