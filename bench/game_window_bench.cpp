// The game in its window under Xvfb at the default size (960x720), in real
// time, as a player meets it: the main menu waiting (10 s), the start
// prompt waiting (10 s), then level play with keys typed steadily, 40 ms
// apart (20 s). Prints the CPU share of one core of the brelk-attack
// process in each phase and its peak memory (VmHWM), three runs, and the
// median of each figure.
//
// At a prompt the shields' colours step at every retrace, so the window
// draws 60 new frames a second there. For comparison, the bench also runs
// the window test host's `shimmer` (the same picture changes in the same
// window, with no game behind them: what drawing them costs by itself).
//
//   build/bench/game_window_bench
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_stats.h"
#include "xvfb/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

long peak_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct Phase {
  const char* name;
  double from_s, to_s;  // since the program started
  double goal_percent;
};
const Phase kPhases[] = {{"main menu", 10, 20, 0.5}, {"start prompt", 23, 33, 0.5}, {"play", 36, 56, 3.0}};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  xvfb::VirtualDisplay display;
  if (!display.ok()) {
    std::cerr << "game_window_bench: no virtual display: " << display.error() << "\n";
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("brelk-window-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir / "game");
  std::string script = "0 rtc 1995-06-01 12:00:00\n20000 key 1\n33000 key Space\n";
  const std::string keys = "asdfghjkl;";
  long t = 34000;
  for (int i = 0; t < 57000; ++i, t += 40) {
    script += std::to_string(t) + " key " + keys[static_cast<std::size_t>(i) % keys.size()] + "\n";
    if (i % 25 == 24) script += std::to_string(t + 20) + " key Space\n";  // a between-level prompt, if one is up
  }
  script += "58000 key Ctrl+Break\n";
  std::ofstream(dir / "bench.keys") << script;

  constexpr int kRuns = 3;
  std::vector<std::vector<double>> shares(std::size(kPhases));
  std::vector<double> peaks;
  for (int run = 0; run < kRuns; ++run) {
    fs::remove_all(dir / "game");
    fs::create_directories(dir / "game");
    fs::copy_file(fs::path(BRELK_SOURCE_DIR) / "data" / "lev1.dat", dir / "game" / "lev1.dat");
    const auto start = Clock::now();
    xvfb::Child child({BRELK_ATTACK_BINARY, "--dir", (dir / "game").string(), "--keys",
                       (dir / "bench.keys").string()},
                      {{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}}, dir, {"WAYLAND_DISPLAY"});
    std::printf("run %d:", run + 1);
    for (std::size_t p = 0; p < std::size(kPhases); ++p) {
      std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long>(kPhases[p].from_s * 1000)));
      const double cpu0 = bench::cpu_seconds(child.pid());
      std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long>(kPhases[p].to_s * 1000)));
      const double cpu1 = bench::cpu_seconds(child.pid());
      const double share = 100.0 * (cpu1 - cpu0) / (kPhases[p].to_s - kPhases[p].from_s);
      shares[p].push_back(share);
      std::printf(" %s %.2f %%,", kPhases[p].name, share);
    }
    const long peak = peak_kib(child.pid());
    peaks.push_back(static_cast<double>(peak) / 1024.0);
    std::printf(" peak memory %.1f MB\n", peaks.back());
    const xvfb::ProcessResult result = child.wait(std::chrono::seconds(10));
    if (result.exit_code != 0) {
      std::cerr << "game_window_bench: the game ended with code " << result.exit_code << ": " << result.err << "\n";
      return 1;
    }
  }
#ifdef WINDOW_TEST_HOST
  std::vector<double> shimmer;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    xvfb::Child child({WINDOW_TEST_HOST, "shimmer", "--dir", dir.string()},
                      {{"DISPLAY", display.name()}, {"SDL_AUDIODRIVER", "dummy"}}, dir, {"WAYLAND_DISPLAY"});
    std::this_thread::sleep_until(start + std::chrono::seconds(3));
    const double cpu0 = bench::cpu_seconds(child.pid());
    std::this_thread::sleep_until(start + std::chrono::seconds(13));
    const double cpu1 = bench::cpu_seconds(child.pid());
    shimmer.push_back(100.0 * (cpu1 - cpu0) / 10.0);
    std::printf("shimmer without the game, run %d: %.2f %%\n", run + 1, shimmer.back());
    child.wait(std::chrono::seconds(10));
  }
#endif
  fs::remove_all(dir);
  std::printf("median of %d runs at 960x720:", kRuns);
  for (std::size_t p = 0; p < std::size(kPhases); ++p)
    std::printf(" %s %.2f %% (goal: at most %.1f %%),", kPhases[p].name, median(shares[p]), kPhases[p].goal_percent);
  std::printf(" peak memory %.1f MB (goal: at most 40 MB)\n", median(peaks));
#ifdef WINDOW_TEST_HOST
  std::printf("the prompt's picture changes without the game: %.2f %%\n", median(shimmer));
#endif
  return 0;
}
