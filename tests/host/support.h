// Shared pieces of the runner's tests: a scratch folder, readers for the
// files the runner writes, and small DOS-style test programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc/time.h"
#include "tests/support/scratch.h"

namespace host_test {

using test_support::read_file;
using test_support::ScratchDir;

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // 3 bytes per pixel
  std::uint32_t at(int x, int y) const;  // 0xRRGGBB
};
// Reads a PNG back through libpng; width 0 if it cannot.
RgbImage read_png(const std::filesystem::path& path);

struct Wav {
  int channels = 0;
  int sample_rate = 0;
  int bits = 0;
  std::vector<std::int16_t> samples;
};
// Reads a PCM WAV file; channels 0 if it is not one.
Wav read_wav(const std::filesystem::path& path);

// Counts the lines of `text` (each ending in a newline).
int line_count(const std::string& text);

// Runs `entry` headless from the command line `args` as brelk-attack reads
// it: host::read_command_line, then host::run_headless.
int run_command_line(const std::vector<std::string>& args, int (*entry)(), std::ostream& out, std::ostream& err);

// ---- Test programs (entries for the runner) ----
namespace programs {

// Set when a program starts, so tests can tell that it did not.
extern bool g_started;

// Returns 7 at once.
int return_seven();
// Ends through exit(5); an exit function registered first sets g_exit_function_ran.
extern bool g_exit_function_ran;
int exit_five();
// Returns 0 after registering the exit function: returning runs it too.
int return_with_exit_function();
// Halts forever (the timer tick wakes it): only the time limit ends it.
int run_forever();
// Mode 13h: the top 100 rows colour 4, the bottom rows colour 1, a white
// pixel at (319, 0); a 1000 Hz beep from 100 ms to 300 ms; then waits for a
// key and returns its character code.
int draw_beep_and_wait();
// Prints a CP437 box and a line with trailing blanks in text mode, returns 0.
int print_box();
// Collects key presses until Esc: each character code (function keys as
// 0 then the scan code) with the virtual millisecond it was read at.
struct Received {
  int code;
  long ms;
};
extern std::vector<Received> g_received;
int collect_keys();
// Programs timer counter 2 with divisor g_divisor at 50 ms, speaker on until
// 250 ms, off until 300 ms, on again until 400 ms, returns 0.
extern unsigned g_divisor;
int raw_tone();

// Mode 13h, pixel i in colour i % 256 for the first 256 pixels of every
// line; after 100 ms it waits for a vertical retrace and then uploads the
// whole DAC as g_upload_colour, slowly (a dummy port write after each
// value, 2.3 ms in all, ended long before the next frame is displayed); it
// records when the upload began and ended, waits 100 ms and returns 0.
extern pc::Nanos g_upload_began, g_upload_ended;
int upload_after_retrace();

}  // namespace programs
}  // namespace host_test
