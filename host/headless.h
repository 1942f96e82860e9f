// The headless runner: the whole program on a fresh PC with no window and no
// audio device, as fast as the host can go, driven by a key script, saving
// screenshots as PNG and the speaker as WAV. How tests, CI and benchmarks run
// the program.
#pragma once

#include <ostream>

#include "host/options.h"

namespace host {

// Runs `entry` as `brelk-attack --headless` does with `options` (the
// command line read by read_command_line). Problems with the arguments,
// the key script or the game folder are reported in one line on `err` and
// give exit code 2 before the program starts.
int run_headless(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err);

}  // namespace host
