// Cost of the window front end, measured as a player would run it: in real
// time on a virtual X display (Xvfb) at the window's default size, on a test
// program with three phases of 10 s each:
//   1. a still mode 13h picture, the program polling the keyboard;
//   2. a continuous fade of the whole DAC, one step per retrace;
//   3. the unchained 320x240 mode flipping pages every third retrace, with
//      18 moving sprites over a scrolling background.
// Prints, per phase, the CPU of the brelk-attack process as a share of one
// core (utime + stime from /proc, the X server's apart), then its peak memory
// (VmHWM) and the time from start to the first frame shown.
//
//   build/bench/window_bench            (needs Xvfb; SDL_AUDIODRIVER defaults to dummy)
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_stats.h"
#include "host/options.h"
#include "host/window/window.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "vga/ANIMATE.h"
#include "vga/PALETTE.h"
#include "vga/RETRACE.h"
#include "vga/SETMODEX.h"
#include "xvfb/virtual_display.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kPhaseMs = 10'000;

long virtual_ms() { return static_cast<long>(pc::current_machine().now() / pc::kNanosPerMilli); }

void set_mode(int mode) {
  dos::REGS r{};
  r.x.ax = static_cast<unsigned short>(mode);
  dos::int86(0x10, &r, &r);
}

void write_dac(const unsigned char (&pal)[256][3]) {
  dos::outp(0x3C8, 0);
  for (const auto& e : pal) {
    dos::outp(0x3C9, e[0]);
    dos::outp(0x3C9, e[1]);
    dos::outp(0x3C9, e[2]);
  }
}

int bench_program() {
  // Phase 1: a still picture; the program polls the keyboard as a menu does.
  set_mode(0x13);
  unsigned char* screen = dos::MK_FP(0xA000, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) screen[y * 320 + x] = static_cast<unsigned char>((x / 10 + y / 10 * 3) & 0xFF);
  }
  while (virtual_ms() < kPhaseMs) {
    if (dos::kbhit()) dos::getch();
  }

  // Phase 2: the whole DAC fades down and up, one step per retrace.
  unsigned char base[256][3], pal[256][3];
  for (int i = 0; i < 256; ++i) {
    base[i][0] = static_cast<unsigned char>(i & 63);
    base[i][1] = static_cast<unsigned char>((i * 3) & 63);
    base[i][2] = static_cast<unsigned char>(63 - (i & 63));
  }
  for (int step = 0; virtual_ms() < 2 * kPhaseMs; ++step) {
    const int level = std::abs(step % 128 - 64);  // 64 down to 0 and up again
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) pal[i][c] = static_cast<unsigned char>(base[i][c] * level / 64);
    }
    brelk::WaitVerticalRetraceStart();
    write_dac(pal);
  }

  // Phase 3: two pages in the unchained mode, a background scrolling one
  // line per flip, 18 sprites of 16x16 moving, a flip every third retrace.
  brelk::SetModeX();
  for (int i = 0; i < 256; ++i) {
    pal[i][0] = static_cast<unsigned char>(i & 63);
    pal[i][1] = static_cast<unsigned char>((i >> 2) & 63);
    pal[i][2] = static_cast<unsigned char>((i * 5) & 63);
  }
  write_dac(pal);
  constexpr unsigned kPageBytes = 80 * 240;
  const unsigned pages[2] = {0, kPageBytes};
  struct Sprite {
    int x, y, dx, dy;
  } sprites[18];
  for (int i = 0; i < 18; ++i) sprites[i] = {i * 17 % 300, i * 13 % 220, 1 + i % 3, 1 + i % 2};
  int hidden = 1;
  for (int frame = 0; virtual_ms() < 3 * kPhaseMs; ++frame) {
    const unsigned page = pages[hidden];
    for (int plane = 0; plane < 4; ++plane) {
      dos::outp(0x3C4, 2);
      dos::outp(0x3C5, 1 << plane);
      for (int y = 0; y < 240; ++y) {
        const int v = ((y + frame) / 8) * 7;
        for (int x = 0; x < 80; ++x) {
          dos::pokeb(0xA000, page + static_cast<unsigned>(y * 80 + x), static_cast<unsigned char>(v + (x * 4 + plane) / 16));
        }
      }
    }
    for (int i = 0; i < 18; ++i) {
      Sprite& s = sprites[i];
      s.x += s.dx;
      s.y += s.dy;
      if (s.x < 0 || s.x > 303) s.dx = -s.dx, s.x += 2 * s.dx;
      if (s.y < 0 || s.y > 223) s.dy = -s.dy, s.y += 2 * s.dy;
      for (int px = 0; px < 16; ++px) {
        const int x = s.x + px;
        dos::outp(0x3C4, 2);
        dos::outp(0x3C5, 1 << (x & 3));
        for (int py = 0; py < 16; ++py) {
          dos::pokeb(0xA000, page + static_cast<unsigned>((s.y + py) * 80 + x / 4),
                     static_cast<unsigned char>(200 + i));
        }
      }
    }
    brelk::PageFlip(static_cast<std::uint16_t>(page));  // waits for the retrace that shows it
    brelk::WaitVerticalRetraceEnd();
    brelk::WaitVerticalRetraceStart();
    brelk::WaitVerticalRetraceEnd();
    brelk::WaitVerticalRetraceStart();
    hidden ^= 1;
  }
  set_mode(3);
  return 0;
}

std::string status_field(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key + ":", 0) == 0) {
      std::string v = line.substr(key.size() + 1);
      v.erase(0, v.find_first_not_of(" \t"));
      return v;
    }
  }
  return "?";
}

int child_main() {
  const auto dir = std::filesystem::temp_directory_path() / ("brelk_window_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto parsed = host::parse_options({"--dir", dir.string(), "--rtc", "1995-06-01 12:00:00"});
  std::ostringstream out;
  const int code = host::window::run_window(*parsed.options, bench_program, out, std::cerr);
  std::filesystem::remove_all(dir);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--child") return child_main();

  // A virtual display of our own, the one the window's tests use.
  const xvfb::VirtualDisplay display;
  if (!display.ok()) {
    std::cerr << "window_bench: Xvfb did not start: " << display.error() << "\n";
    return 1;
  }

  int err_pipe[2];
  if (::pipe(err_pipe) != 0) return 1;
  const auto launched = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(err_pipe[0]);
    ::dup2(err_pipe[1], 2);
    ::setenv("DISPLAY", display.name().c_str(), 1);
    ::setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    ::setenv("BRELK_REPORT_FIRST_FRAME", "1", 1);
    ::execl("/proc/self/exe", argv[0], "--child", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  FILE* err = ::fdopen(err_pipe[0], "r");
  char line[512];
  std::string marker;
  while (std::fgets(line, sizeof line, err)) {
    std::fputs(line, stderr);
    if (std::strstr(line, "first frame shown")) {
      marker = line;
      break;
    }
  }
  const auto first_frame = Clock::now();
  if (marker.empty()) {
    std::cerr << "window_bench: the window host showed no frame\n";
    return 1;
  }
  // Keep draining the child's standard error in the background.
  std::thread drain([err] {
    char l[512];
    while (std::fgets(l, sizeof l, err)) std::fputs(l, stderr);
  });

  const char* names[3] = {"still picture", "whole-DAC fade", "sprites and scrolling (unchained)"};
  double share[3] = {};
  for (int phase = 0; phase < 3; ++phase) {
    // The middle 8 s of each phase.
    const auto from = first_frame + std::chrono::milliseconds(phase * kPhaseMs + 1000);
    const auto to = first_frame + std::chrono::milliseconds(phase * kPhaseMs + kPhaseMs - 1000);
    std::this_thread::sleep_until(from);
    const double c0 = bench::cpu_seconds(child);
    const auto w0 = Clock::now();
    std::this_thread::sleep_until(to);
    const double c1 = bench::cpu_seconds(child);
    const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
    share[phase] = (c1 - c0) / wall * 100.0;
  }
  const std::string hwm = status_field(child, "VmHWM");
  int status = 0;
  ::waitpid(child, &status, 0);
  drain.join();

  const double startup_ms = std::chrono::duration<double, std::milli>(first_frame - launched).count();
  std::printf("window front end, 960x720 on Xvfb, real time\n");
  for (int phase = 0; phase < 3; ++phase) std::printf("  CPU, %-34s %5.1f %% of one core\n", names[phase], share[phase]);
  std::printf("  peak memory (VmHWM)                     %s\n", hwm.c_str());
  std::printf("  start to first frame shown              %.0f ms\n", startup_ms);
  std::printf("  exit code                               %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
