// The headless runner: the whole program on a fresh PC with no window and no
// audio device, as fast as the host can go, driven by a key script, saving
// screenshots as PNG and the speaker as WAV. How tests, CI and benchmarks run
// the program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "host/options.h"

namespace host {

struct SessionSettings;

// The session settings both front ends build from `options`: the key
// script's events and clock, the game folder (prepared: the per-user one is
// created and seeded), the battery clock (--rtc, else the script's, else the
// host's local time), the time limit and the sound file. Returns an empty
// string or one line naming the problem.
std::string session_settings_for(const Options& options, SessionSettings& settings);

// Runs `entry` as `brelk-attack --headless` would with `options`. Problems
// with the arguments, the key script or the game folder are reported in one
// line on `err` and give exit code 2 before the program starts.
int run_headless(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err);
// The same; a distinct name for callers that pass a braced list of arguments.
int run_headless_options(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err);

// The same from the command-line arguments (after the program name).
int run_headless(const std::vector<std::string>& args, int (*entry)(), std::ostream& out, std::ostream& err);

}  // namespace host
