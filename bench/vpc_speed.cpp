// How fast the virtual PC runs headless: a program that waits for each
// vertical retrace (polling input status 1) and then fades the whole DAC,
// 768 bytes, one step further, for 60 s of virtual time. Prints virtual
// seconds per host CPU second. The run is repeated five times, each on a
// fresh machine, and every figure is printed with the median and the best:
// on a shared machine other work slows single runs by a third and more.
//
//   build/bench/vpc_speed [VIRTUAL_SECONDS]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

#include "host/session.h"
#include "pc/runtime.h"

namespace {

long g_frames = 0;

int fade_forever() {
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
  int level = 0, step = 1;
  for (;;) {
    while (dos::inp(0x3DA) & 0x08) {
    }
    while (!(dos::inp(0x3DA) & 0x08)) {
    }
    dos::outp(0x3C8, 0);
    for (int i = 0; i < 768; ++i) dos::outp(0x3C9, (level * (i % 64)) / 63);
    level += step;
    if (level == 63 || level == 0) step = -step;
    ++g_frames;
  }
}

}  // namespace

struct Run {
  double virtual_seconds = 0;
  double cpu_seconds = 0;
  long frames = 0;
  double speed() const { return virtual_seconds / cpu_seconds; }
};

// One run of the program on a fresh machine; false if it ended by itself.
bool RunOnce(long seconds, Run& run) {
  host::SessionSettings settings;
  settings.machine.directory = ".";
  settings.stop_after = seconds * pc::kNanosPerSecond;
  settings.print_text_screen = false;
  std::ostringstream out, err;
  host::Session session(settings, out, err);

  g_frames = 0;
  const std::clock_t start = std::clock();
  const int code = session.run(fade_forever);
  run.cpu_seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  if (code != host::kExitStopped) {
    std::cerr << "vpc_speed: the program ended with code " << code << ": " << err.str();
    return false;
  }
  run.virtual_seconds = static_cast<double>(session.machine().now()) / pc::kNanosPerSecond;
  run.frames = g_frames;
  return true;
}

int main(int argc, char** argv) {
  const long seconds = argc > 1 ? std::atol(argv[1]) : 60;
  if (seconds <= 0) {
    std::cerr << "usage: vpc_speed [VIRTUAL_SECONDS]\n";
    return 2;
  }
  constexpr int kRuns = 5;
  std::vector<double> speeds;
  for (int i = 0; i < kRuns; ++i) {
    Run run;
    if (!RunOnce(seconds, run)) return 1;
    std::printf("run %d: %.1f s of virtual time, %ld frames (%.2f Hz), %.3f s of CPU: %.0f virtual seconds per CPU second\n",
                i + 1, run.virtual_seconds, run.frames, static_cast<double>(run.frames) / run.virtual_seconds,
                run.cpu_seconds, run.speed());
    speeds.push_back(run.speed());
  }
  std::sort(speeds.begin(), speeds.end());
  std::printf("virtual seconds per CPU second: median %.0f, best %.0f (goal: at least 1000)\n", speeds[kRuns / 2],
              speeds.back());
  return 0;
}
