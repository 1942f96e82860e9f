// One run of a program on a fresh PC, as every front end does it: the
// machine is powered on and made current, its console connected to the
// host's streams, the key script's events and the run's time limit
// scheduled on its clock, the program's entry called, and, when the program
// has ended, the text screen it leaves printed and the speaker's sound saved.
//
// A front end may add its own event sources to machine().scheduler() before
// run() (the window front end's frames), and may end the run from any of
// them with Session::stop().
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/key_script.h"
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

inline constexpr int kExitStopped = 124;    // the time limit ran out
inline constexpr int kExitHostError = 1;    // a screenshot or the sound file could not be written
inline constexpr int kExitBadArguments = 2;

struct SessionSettings {
  pc::MachineConfig machine;
  std::vector<ScriptEvent> events;                // pressed and shot at their times
  pc::Nanos stop_after = pc::kNever;              // stop the program if it still runs then
  std::optional<std::filesystem::path> audio;     // save the speaker's sound here (WAV)
  std::filesystem::path working_directory = ".";  // relative screenshot paths start here
  bool print_text_screen = true;                  // print the final text screen to `out`
};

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
  // process: the program's (0..255), kExitStopped, kExitHostError, or
  // kExitBadArguments when the sound file cannot be created (before the
  // program starts).
  int run(int (*entry)());

  // Ends the run from a host-side event with `exit_code` and `message`.
  [[noreturn]] static void stop(int exit_code, std::string message);

  // Saves the picture on the monitor now; an empty string or the problem.
  std::string screenshot(const std::filesystem::path& path);

 private:
  void fire_script_events();
  void schedule_next_script_event();
  std::string write_audio(pc::Nanos end);

  SessionSettings settings_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<pc::Machine> machine_;
  std::size_t next_event_ = 0;
  pc::Scheduler::SourceId script_source_ = -1;
  pc::Scheduler::SourceId stop_source_ = -1;
};

}  // namespace host
