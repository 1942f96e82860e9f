// A whole twelve-level game, headless, as a steady typist plays it (the
// key script of replay/make_game_script): virtual seconds per CPU second of
// the brelk-attack program that plays it, five runs, each a fresh process,
// every figure printed with the median and the best.
//
//   build/bench/game_speed
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/key_script.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs `argv` with its output to /dev/null; its CPU seconds (user and
// system), or -1 if it did not end with code 0.
double run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  struct rusage usage {};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / ("brelk-game-speed-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "game.keys";
  const std::string levels = std::string(BRELK_SOURCE_DIR) + "/data/lev1.dat";
  if (std::system((std::string(MAKE_GAME_SCRIPT) + " --rtc '1995-06-01 12:00:00' " + levels + " > " + script.string())
                      .c_str()) != 0) {
    std::cerr << "game_speed: make_game_script failed\n";
    return 1;
  }
  const host::ParsedScript parsed = host::load_key_script(script);
  if (!parsed.script || parsed.script->events.empty()) {
    std::cerr << "game_speed: the script: line " << parsed.error_line << ": " << parsed.error << "\n";
    return 1;
  }
  const double virtual_seconds = static_cast<double>(parsed.script->events.back().at) / 1e9;

  constexpr int kRuns = 5;
  std::vector<double> speeds;
  for (int i = 0; i < kRuns; ++i) {
    fs::remove_all(dir / "game");
    fs::create_directories(dir / "game");
    fs::copy_file(levels, dir / "game" / "lev1.dat");
    const double cpu = run({BRELK_ATTACK_BINARY, "--headless", "--dir", (dir / "game").string(), "--keys",
                            script.string()});
    if (cpu <= 0) {
      std::cerr << "game_speed: the game did not end normally\n";
      return 1;
    }
    speeds.push_back(virtual_seconds / cpu);
    std::printf("run %d: twelve levels, %.1f s of virtual time in %.3f s of CPU: %.0f virtual seconds per CPU second\n",
                i + 1, virtual_seconds, cpu, speeds.back());
  }
  fs::remove_all(dir);
  std::sort(speeds.begin(), speeds.end());
  std::printf("whole game, virtual seconds per CPU second: median %.0f, best %.0f (goal: at least 1000)\n",
              speeds[kRuns / 2], speeds.back());
  return 0;
}
