#include "host/web/replay.h"

#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>
#include <utility>

#include "host/options.h"
#include "host/program.h"
#include "host/session.h"
#include "host/web/page_files.h"
#include "host/web/page_run.h"
#include "host/web/replay_setup.h"
#include "pc/machine.h"

extern "C" {
// A replay has ended with `exit_code`, leaving its files in `folder`: the
// page hands them to the test driver, with the virtual time the replay
// reached in `virtual_ms` and the page's time the program ran in `run_ms`.
void web_replay_ended(int exit_code, const char* folder, double virtual_ms, double run_ms);
// Returns to the browser at once, so that the page stays alive (host/web/clock.js).
int web_wait(double deadline_ms, int wake_on_key);
}

namespace host::web {

namespace {

namespace fs = std::filesystem;

// The turbo replay's machine, run as fast as possible: the frame listener
// returns to the browser every kTurboSliceMs of the page's clock, so that
// the page stays alive; that costs the program no virtual time.
constexpr double kTurboSliceMs = 50;

const fs::path kReplayFolder = "/replay";  // the replay's working directory: trace, sound, shots
const fs::path kGameFolder = kReplayFolder / "game";
const fs::path kInputFolder = "/replay-input";
const fs::path kKeysFile = kInputFolder / "session.keys";
const fs::path kSettingsFile = kInputFolder / "session.settings";
constexpr const char* kLevelScriptUrl = "data/lev1.dat";

struct ReplayEnd {
  int exit_code = 0;
  std::string out, err;
  double virtual_ms = 0, run_ms = 0;
};

// What the runner leaves beside the replay's own files, as
// scripts/compare-timelines keeps it: stdout.txt, stderr.txt and
// exit-code.txt. (The program's output is not echoed to the page's
// console, where a driver takes an error line for a fault of the page.)
void hand_over(const ReplayEnd& end) {
  std::ofstream(kReplayFolder / "stdout.txt", std::ios::binary) << end.out;
  std::ofstream(kReplayFolder / "stderr.txt", std::ios::binary) << end.err;
  std::ofstream(kReplayFolder / "exit-code.txt", std::ios::binary) << end.exit_code << "\n";
  web_replay_ended(end.exit_code, kReplayFolder.c_str(), end.virtual_ms, end.run_ms);
}

// The replay's inputs: the shipped level script into the game folder, the
// key script, and the session's settings (which the session writes into
// the game folder as SETTINGS.DAT, as --settings does). "" or what went
// wrong.
std::string fetch_inputs(const ReplayRequest& request) {
  if (std::string problem = load_file(kLevelScriptUrl, (kGameFolder / "lev1.dat").string(), kMostKeyScriptBytes);
      !problem.empty()) {
    // The game says so itself ("Error opening lev1.dat").
    std::cerr << "brelk-attack: cannot load " << kLevelScriptUrl << ": " << problem << "\n";
  }
  if (std::string problem = load_file(request.keys_url, kKeysFile.string(), kMostKeyScriptBytes); !problem.empty()) {
    return "cannot load the key script " + request.keys_url + ": " + problem;
  }
  if (request.settings_url.empty()) return "";
  if (std::string problem = load_file(request.settings_url, kSettingsFile.string(), kMostSettingsBytes);
      !problem.empty()) {
    return "cannot load the settings " + request.settings_url + ": " + problem;
  }
  return "";
}

// The runner's options for the replay, in the replay's folder.
Options replay_options(const ReplayRequest& request) {
  Options options;
  options.dir = "game";
  options.keys = kKeysFile.string();
  if (!request.settings_url.empty()) options.settings = kSettingsFile.string();
  const bool record = request.record;
  if (record) {
    options.audio = "sound.wav";
    options.frame_trace = "frames.txt";
  }
  return options;
}

// As fast as the page goes, returning to the browser now and then.
int run_fast(Session& session) {
  double slice_from = emscripten_get_now();
  pc::Machine::FrameListener listener = session.machine().add_frame_listener([&slice_from] {
    if (emscripten_get_now() - slice_from < kTurboSliceMs) return;
    web_wait(0, 0);
    slice_from = emscripten_get_now();
  });
  return session.run(&brelk::main);
}

// At the page's clock, shown as a game is.
int run_paced(Session& session) {
  PageRun run(session);
  run.start();
  const int exit_code = session.run(&brelk::main);
  run.finish();
  return exit_code;
}

ReplayEnd run(SessionSettings settings, bool turbo) {
  ReplayEnd end;
  std::ostringstream out, err;
  const double started = emscripten_get_now();
  {
    Session session(std::move(settings), out, err);
    end.exit_code = turbo ? run_fast(session) : run_paced(session);
    end.virtual_ms = static_cast<double>(session.machine().now()) / 1e6;
  }
  end.run_ms = emscripten_get_now() - started;
  end.out = out.str();
  end.err = err.str();
  return end;
}

}  // namespace

int refuse_replay(const std::string& problem) {
  const std::string line = "brelk-attack: " + problem;
  std::cerr << line << "\n";
  std::error_code ec;
  fs::create_directories(kReplayFolder, ec);
  hand_over({kExitBadArguments, "", line + "\n", 0, 0});
  say("The replay cannot start: " + problem + ".");
  return kExitBadArguments;
}

int replay_script(const ReplayRequest& request) {
  if (std::string problem = make_folders({kGameFolder, kInputFolder}); !problem.empty()) return refuse_replay(problem);
  if (std::string problem = fetch_inputs(request); !problem.empty()) return refuse_replay(problem);
  std::error_code ec;
  fs::current_path(kReplayFolder, ec);
  if (ec) return refuse_replay("cannot enter " + kReplayFolder.string() + ": " + ec.message());
  SessionSettings settings;
  if (std::string problem = session_settings_for(replay_options(request), settings); !problem.empty()) {
    return refuse_replay(problem);
  }
  const ReplayEnd end = run(std::move(settings), request.turbo);
  hand_over(end);
  return end.exit_code;
}

}  // namespace host::web
