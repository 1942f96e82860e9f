// The soak: one run of the program, headless, that plays GAMES short games
// in a row from its main menu (default 1000): a game started, a few keys
// typed and quit with Esc, or every tenth left to the bombs until it is
// lost; each ended through the hall of fame back to the menu, which then
// shows the hall of fame once more. Prints the peak heap in use and the
// peak stack depth (sampled every 20 ms of virtual time at the machine's
// safe points, inside the game's own calls) after 10, 100 and 1000 games
// (and after the last): for a program that keeps nothing from one game to
// the next they stay flat.
//
//   build/replay/soak [GAMES]
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BRELK.h"
#include "host/key_script.h"
#include "host/program.h"
#include "host/session.h"

namespace {

namespace fs = std::filesystem;

constexpr long kSampleMs = 20;

std::size_t heap_in_use() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

const char* g_stack_base = nullptr;

std::size_t stack_depth() {
  const char here = 0;
  return static_cast<std::size_t>(g_stack_base - &here);
}

}  // namespace

int main(int argc, char** argv) {
  const long games = argc > 1 ? std::atol(argv[1]) : 1000;
  if (games <= 0 || argc > 2) {
    std::cerr << "usage: soak [GAMES]\n";
    return 2;
  }
  const char base = 0;
  g_stack_base = &base;

  // The session: game g starts at starts[g] (ms), from the main menu.
  std::string script = "0 rtc 1995-06-01 12:00:00\n";
  std::vector<long> starts;
  long t = 9100;
  for (long g = 0; g < games; ++g) {
    starts.push_back(t);
    script += std::to_string(t) + " key 1\n" + std::to_string(t + 3000) + " key Space\n";
    long menu;
    // Each game is followed by its results screen, left with Space.
    if (g % 10 == 9) {
      // The eleventh bomb down, the run-out, the banner, the results, the menu.
      script += std::to_string(t + 23000) + " key Space\n";
      menu = t + 26000;
    } else {
      script += std::to_string(t + 4500) + " type fjdk\n" + std::to_string(t + 6000) + " key Esc\n";
      script += std::to_string(t + 8500) + " key Space\n";
      menu = t + 11500;
    }
    script += std::to_string(menu) + " key 5\n" + std::to_string(menu + 3000) + " key Space\n";
    t = menu + 6500;
  }
  script += std::to_string(t) + " key Esc\n";
  const host::ParsedScript parsed = host::parse_key_script(script);
  if (!parsed.script) {
    std::cerr << "soak: the session's script: line " << parsed.error_line << ": " << parsed.error << "\n";
    return 1;
  }

  const fs::path dir = fs::temp_directory_path() / ("brelk-soak-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path levels = fs::path(BRELK_SOURCE_DIR) / "data" / "lev1.dat";
  fs::copy_file(levels, dir / "lev1.dat");

  host::SessionSettings settings;
  settings.machine.directory = dir;
  settings.machine.rtc_start = *parsed.script->rtc;
  settings.events = parsed.script->events;
  settings.stop_after = (t + 60000) * pc::kNanosPerMilli;
  settings.print_text_screen = false;
  std::ostringstream out, err;
  host::Session session(settings, out, err);
  pc::Machine& m = session.machine();

  // Per game: the peaks while it and the menu after it ran, and the heap at
  // the menu just before the next game.
  std::vector<std::size_t> peak_heap(static_cast<std::size_t>(games), 0), peak_stack(static_cast<std::size_t>(games), 0);
  std::vector<std::size_t> menu_heap(static_cast<std::size_t>(games), 0);
  std::vector<bool> played(static_cast<std::size_t>(games), false);  // its retrace interrupt seen installed
  pc::Scheduler::Source sample;
  sample = m.scheduler().add_source([&] {
    // No sound is written: the speaker's changes are let go as a front end
    // that plays them does, so that only the program's own memory is seen.
    m.speaker().discard_before(m.now());
    const long now_ms = static_cast<long>(m.now() / pc::kNanosPerMilli);
    const auto next = std::upper_bound(starts.begin(), starts.end(), now_ms);
    if (next != starts.begin()) {
      const std::size_t g = static_cast<std::size_t>(next - starts.begin() - 1);
      peak_heap[g] = std::max(peak_heap[g], heap_in_use());
      peak_stack[g] = std::max(peak_stack[g], stack_depth());
      menu_heap[g] = heap_in_use();
      if (brelk::RetraceOn) played[g] = true;
    }
    m.scheduler().schedule(sample, m.now() + kSampleMs * pc::kNanosPerMilli);
  });
  m.scheduler().schedule(sample, starts.front() * pc::kNanosPerMilli);

  const std::clock_t cpu_start = std::clock();
  const int code = session.run(brelk::main);
  const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  fs::remove_all(dir);
  if (code != 0) {
    std::cerr << "soak: the program ended with code " << code << ": " << err.str();
    return 1;
  }
  const long seen = static_cast<long>(std::count(played.begin(), played.end(), true));
  std::printf("%ld games in %.0f s of virtual time, %.1f s of CPU; %ld of them seen in play\n", games,
              static_cast<double>(m.now()) / pc::kNanosPerSecond, cpu, seen);
  std::vector<long> marks = {10, 100, 1000};
  marks.erase(std::remove_if(marks.begin(), marks.end(), [games](long n) { return n >= games; }), marks.end());
  marks.push_back(games);
  for (long n : marks) {
    const auto end = static_cast<std::ptrdiff_t>(n);
    std::printf("after %ld games: peak heap %zu bytes, heap at the menu %zu bytes, peak stack %zu bytes\n", n,
                *std::max_element(peak_heap.begin(), peak_heap.begin() + end), menu_heap[static_cast<std::size_t>(n - 1)],
                *std::max_element(peak_stack.begin(), peak_stack.begin() + end));
  }
  if (seen != games) {
    std::cerr << "soak: " << games - seen << " games were not played as planned\n";
    return 1;
  }
  return 0;
}
