// The window front end with small test programs instead of the game, for the
// window's tests and for replaying their recordings headless:
//
//   window_test_host PROGRAM [brelk-attack options...]
//
// PROGRAM is `echo` (text mode: echoes typed characters, Esc says GOODBYE
// and ends with 0; its control-break handler says BREAK TAKEN, waits
// 1500 ms and exits with 0), `bios-keys` (the same, reading keys through
// int 16h function 00h), `typist` (mode 13h: draws a bar per key at a
// place that depends on the virtual time it was read; Esc prints every key
// with its millisecond and a checksum of the screen, and ends with 0) or
// `scroller` (the unchained mode scrolled by one line every frame for 300
// frames, or as many as BRELK_SCROLL_FRAMES says, each line of video memory
// in the colour of its number; prints SCROLLED and ends with 0) or `still`
// (mode 13h: long still stretches in delays, between them one change each:
// pixels written through the screen pointer, a DAC colour, a new start
// address; prints the virtual time of each change, CHANGE <ns>, and ends
// with 0) or `shimmer` (the unchained mode with a 9-line band whose twelve
// colours step at every retrace, as the game's shields do at its prompts,
// and nothing else, for 14 s of virtual time; ends with 0). BRELK_READ_LOG
// names a file that the key-reading programs log what they read to.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/options.h"
#include "host/session.h"
#include "host/window/window.h"
#include "pc/machine.h"
#include "pc/rom_data.h"
#include "pc/runtime.h"
#include "vga/ANIMATE.h"
#include "vga/RETRACE.h"
#include "vga/SETMODEX.h"

namespace {

long virtual_ms() { return static_cast<long>(pc::current_machine().now() / pc::kNanosPerMilli); }

// With BRELK_READ_LOG set, every key a program reads is appended to that
// file as it is read, and "[break]" when the break handler runs, so that a
// test knows what the program has taken before it goes on (the screen is
// printed only at the end). Native writes: no virtual time.
void log_read(const std::string& what) {
  static const int log = [] {
    const char* name = std::getenv("BRELK_READ_LOG");
    return name && *name ? ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (log >= 0 && ::write(log, what.data(), what.size()) < 0) std::perror("BRELK_READ_LOG");
}

void log_read(int c) { log_read(std::string(1, static_cast<char>(c))); }

// The break handler's wait of 1500 ms in virtual time is logged with the
// host time it took: held to the wall clock it takes as long, unpaced (the
// window gone) next to nothing.
void break_handler() {
  log_read("[break]");
  dos::cputs("\r\nBREAK TAKEN\r\n");
  const auto before = std::chrono::steady_clock::now();
  dos::delay(1500);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
  log_read("[waited " + std::to_string(took.count()) + " ms]");
  dos::exit(0);
}

int echo_program() {
  dos::setvect(0x23, break_handler);
  dos::cputs("READY\r\n");
  for (;;) {
    const int c = dos::getch();
    log_read(c == 0 ? '#' : c);
    if (c == 27) {
      dos::cputs("\r\nGOODBYE\r\n");
      return 0;
    }
    if (c == 0) {
      dos::getch();
      dos::putch('#');
    } else {
      dos::putch(c);
    }
  }
}

int bios_keys_program() {
  dos::setvect(0x23, break_handler);
  dos::cputs("READY\r\n");
  for (;;) {
    dos::REGS r{};
    r.h.ah = 0x00;
    dos::int86(0x16, &r, &r);
    log_read(r.h.al == 0 ? '#' : r.h.al);
    if (r.h.al == 27) {
      dos::cputs("\r\nGOODBYE\r\n");
      return 0;
    }
    dos::putch(r.h.al == 0 ? '#' : r.h.al);  // a console call: a break is taken here
  }
}

int scroller_program() {
  brelk::SetModeX();
  for (int plane = 0; plane < 4; ++plane) {
    dos::outp(0x3C4, 2);
    dos::outp(0x3C5, 1 << plane);
    for (unsigned a = 0; a < 65536; ++a) dos::pokeb(0xA000, a, static_cast<unsigned char>(a / 80));
  }
  // 300 frames, or BRELK_SCROLL_FRAMES of them (for a long look by hand).
  const char* frames = std::getenv("BRELK_SCROLL_FRAMES");
  const unsigned count = frames && *frames ? static_cast<unsigned>(std::atoi(frames)) : 300;
  for (unsigned line = 0; line < count; ++line) {
    brelk::SetScreenStart(static_cast<std::uint16_t>(line * 80));
    brelk::WaitVerticalRetraceStart();  // taken now, shown from the next frame on
  }
  dos::REGS r{};
  r.x.ax = 0x0003;
  dos::int86(0x10, &r, &r);
  dos::printf("SCROLLED\n");
  return 0;
}

int typist_program() {
  dos::setvect(0x23, break_handler);
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
  unsigned char* screen = dos::MK_FP(0xA000, 0);
  struct Key {
    int code;
    long ms;
  };
  std::vector<Key> keys;
  for (;;) {
    while (!dos::kbhit()) {
    }
    const int c = dos::getch();
    const long ms = virtual_ms();
    log_read(c);
    keys.push_back(Key{c, ms});
    if (c == 27) break;
    const int x0 = static_cast<int>((ms * 7 + c * 13) % 300);
    const int y0 = static_cast<int>((ms / 3) % 180);
    for (int y = y0; y < y0 + 20; ++y) {
      for (int x = x0; x < x0 + 20; ++x) screen[y * 320 + x] = static_cast<unsigned char>(c + ms);
    }
  }
  unsigned long sum = 0;
  for (int i = 0; i < 64000; ++i) sum = sum * 31 + screen[i];
  r.x.ax = 0x0003;
  dos::int86(0x10, &r, &r);
  for (const Key& k : keys) dos::printf("%d@%ld ", k.code, k.ms);
  dos::printf("\nsum %lu\n", sum);
  return 0;
}

int still_program() {
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
  unsigned char* screen = dos::MK_FP(0xA000, 0);
  for (unsigned i = 0; i < 64000; ++i) screen[i] = static_cast<unsigned char>(1 + (i / 320) % 8);
  dos::delay(400);
  std::vector<pc::Nanos> changes;
  for (int i = 0; i < 9; ++i) {
    switch (i % 3) {
      case 0:
        std::memset(screen + 320 * (20 * i), 9 + i, 320 * 10);
        break;
      case 1:
        dos::outp(0x3C8, 3);
        dos::outp(0x3C9, 7 * i);
        dos::outp(0x3C9, 63 - 7 * i);
        dos::outp(0x3C9, 20);
        break;
      default:
        // Taken at the next retrace, shown from the frame after it.
        dos::outpw(0x3D4, static_cast<unsigned>(((i * 40) & 0xFF) << 8 | 0x0D));
        break;
    }
    changes.push_back(pc::current_machine().now());
    dos::delay(static_cast<unsigned>(250 + 45 * i));
  }
  r.x.ax = 0x0003;
  dos::int86(0x10, &r, &r);
  for (const pc::Nanos at : changes) dos::printf("CHANGE %lld\n", static_cast<long long>(at));
  return 0;
}

int shimmer_program() {
  brelk::SetModeX();
  for (int plane = 0; plane < 4; ++plane) {
    dos::outp(0x3C4, 2);
    dos::outp(0x3C5, 1 << plane);
    for (unsigned a = 180 * 80; a < 189 * 80; ++a) dos::pokeb(0xA000, a, static_cast<unsigned char>(238 + (a + plane) % 12));
  }
  unsigned char level = 0;
  while (pc::current_machine().now() < 14'000 * pc::kNanosPerMilli) {
    brelk::WaitVerticalRetraceStart();
    level = static_cast<unsigned char>((level + 2) % 22);
    dos::outp(0x3C8, 238);
    for (int e = 0; e < 12; ++e) {
      for (int c = 0; c < 3; ++c) dos::outp(0x3C9, static_cast<unsigned char>(42 + (level + 2 * e + c) % 22));
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: window_test_host echo|bios-keys|typist|scroller|still|shimmer [options]\n";
    return 2;
  }
  const std::string program = argv[1];
  int (*entry)() = program == "echo"        ? echo_program
                   : program == "bios-keys" ? bios_keys_program
                   : program == "typist"    ? typist_program
                   : program == "scroller"  ? scroller_program
                   : program == "still"     ? still_program
                   : program == "shimmer"   ? shimmer_program
                                            : nullptr;
  if (!entry) {
    std::cerr << "window_test_host: unknown program " << program << "\n";
    return 2;
  }
  const std::vector<std::string> args(argv + 2, argv + argc);
  const host::ParsedOptions parsed = host::parse_options(args);
  if (!parsed.options) {
    std::cerr << "window_test_host: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.options->headless) return host::run_headless(*parsed.options, entry, std::cout, std::cerr);
  // A 4 x 4 icon in the default palette: a transparent corner, blue,
  // yellow and white.
  static const unsigned char kIcon[16] = {0, 1, 1, 1, 1, 14, 14, 1, 1, 14, 14, 1, 1, 1, 1, 15};
  const host::window::WindowIcon icon{4, kIcon, &pc::default_palette()};
  return host::window::run_window(*parsed.options, entry, std::cout, std::cerr, &icon);
}
