// A key script replayed in the page (`?keys=URL`), as the headless runner
// replays `--headless --dir game --keys K --audio sound.wav --frame-trace
// frames.txt` in a folder holding game/: the same files, output and exit
// code. With `&turbo=1` as fast as possible in virtual time, else at the
// page's clock, shown as a game is; in a fresh game folder of its own (the
// shipped level script, and `&settings=URL`, a NAME.settings file of
// NAME=VALUE lines, as its SETTINGS.DAT); `&record=0` writes neither the
// trace nor the sound. The files go to the test driver through
// window.brelkReplay (host/web/replay.js).
#pragma once

#include <string>

namespace host::web {

struct ReplayRequest {
  std::string keys_url;
  std::string settings_url;  // empty: none
  bool turbo = false;
  bool record = true;
};

// Replays and returns the program's exit code.
int replay_script(const ReplayRequest& request);

// A replay that cannot start: says why, and hands the driver the exit code
// of bad arguments.
int refuse_replay(const std::string& problem);

}  // namespace host::web
