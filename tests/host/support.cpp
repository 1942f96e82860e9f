/*
 * Reads back what a headless run wrote and supplies the small programs such a run executes. The
 * readers return an empty result on failure, so callers test width or channels before using the
 * data. The programs take no arguments and talk to their test through namespace-level variables,
 * which stay set between runs in one process. Timed steps follow the virtual clock of the current
 * machine, so they need one to be active.
 */
#include "tests/host/support.h"

#include <png.h>
#include <unistd.h>

#include <fstream>

#include "host/headless.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace host_test {

namespace fs = std::filesystem;

// Needs x and y inside the image, since nothing checks them. Pixel (319, 0) of a 320-wide image
// starts at byte 957.
std::uint32_t RgbImage::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
}

RgbImage read_png(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbImage out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // Filled only after the full decode succeeds, so a damaged file still gives width 0.
  out.rgb = std::move(buffer);
  return out;
}

Wav read_wav(const fs::path& path) {
  const std::string bytes = read_file(path);
  Wav wav;
  auto u16 = [&bytes](std::size_t at) {
    // Without the unsigned casts, a byte of 0x80 or more could sign-extend and spoil the upper
    // bits.
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  // The size test must come first: it keeps the later fixed offsets in range. Only the plain
  // 44-byte header passes, with "data" directly after a 16-byte "fmt " chunk.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0 ||
      bytes.compare(12, 4, "fmt ") != 0 || bytes.compare(36, 4, "data") != 0 || u16(20) != 1) {
    return wav;
  }
  // Both stored sizes must match the real length: a 48-byte file needs 40 and 4.
  if (u32(4) != bytes.size() - 8 || u32(40) != bytes.size() - 44) return wav;
  wav.channels = static_cast<int>(u16(22));
  wav.sample_rate = static_cast<int>(u32(24));
  wav.bits = static_cast<int>(u16(34));
  for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) wav.samples.push_back(static_cast<std::int16_t>(u16(i)));
  return wav;
}

int line_count(const std::string& text) {
  int n = 0;
  // A last line without its newline is not counted: "a\nb" gives 1.
  for (char c : text) n += c == '\n';
  return n;
}

int run_command_line(const std::vector<std::string>& args, int (*entry)(), std::ostream& out, std::ostream& err) {
  const host::CommandLine command_line = host::read_command_line(args, out, err);
  // Without options the entry never runs, so g_started keeps its earlier value.
  if (!command_line.options) return command_line.exit_code;
  return host::run_headless(*command_line.options, entry, out, err);
}

namespace programs {

bool g_started = false;
bool g_exit_function_ran = false;
std::vector<Received> g_received;
unsigned g_divisor = 2386;

namespace {
void note_exit() { g_exit_function_ran = true; }

long virtual_ms() { return static_cast<long>(pc::current_machine().now() / pc::kNanosPerMilli); }

// Waits for an absolute time, so time spent earlier does not shift later marks; a time already
// past returns at once.
void wait_until_ms(long ms) {
  const long now = virtual_ms();
  if (ms > now) dos::delay(static_cast<unsigned>(ms - now));
}
}  // namespace

int return_seven() {
  g_started = true;
  return 7;
}

int exit_five() {
  g_started = true;
  dos::atexit(note_exit);
  dos::exit(5);
}

int return_with_exit_function() {
  g_started = true;
  dos::atexit(note_exit);
  return 0;
}

int run_forever() {
  g_started = true;
  for (;;) dos::halt();
}

int draw_beep_and_wait() {
  g_started = true;
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
  unsigned char* screen = dos::MK_FP(0xA000, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) screen[y * 320 + x] = y < 100 ? 4 : 1;
  }
  screen[319] = 15;
  wait_until_ms(100);
  dos::sound(1000);
  wait_until_ms(300);
  dos::nosound();
  return dos::getch();
}

int print_box() {
  g_started = true;
  dos::cputs("\xC9\xCD\xCD\xBB\r\n");
  dos::cputs("\xBA  \xBA  caf\x82   \r\n");
  dos::cputs("\xC8\xCD\xCD\xBC\r\n");
  dos::cputs("      \r\n");
  return 0;
}

int collect_keys() {
  g_started = true;
  for (;;) {
    while (!dos::kbhit()) {
    }
    const int c = dos::getch();
    g_received.push_back(Received{c, virtual_ms()});
    // The Esc itself is counted, as are entries left from an earlier run, because g_received is
    // not cleared here.
    if (c == 27) return static_cast<int>(g_received.size());
  }
}

int raw_tone() {
  g_started = true;
  wait_until_ms(50);
  // Selects counter 2, low byte then high byte, square wave. Divisor 2386 (0x0952) goes out as
  // 0x52, then 0x09, for about 500 Hz.
  dos::outp(0x43, 0xB6);
  dos::outp(0x42, static_cast<int>(g_divisor & 0xFF));
  dos::outp(0x42, static_cast<int>(g_divisor >> 8));
  // Bits 0 and 1 gate the counter and the speaker; the read keeps the port's other bits.
  dos::outp(0x61, dos::inp(0x61) | 3);
  wait_until_ms(250);
  dos::outp(0x61, dos::inp(0x61) & ~3);
  wait_until_ms(300);
  dos::outp(0x61, dos::inp(0x61) | 3);
  wait_until_ms(400);
  dos::outp(0x61, dos::inp(0x61) & ~3);
  return 0;
}

pc::Nanos g_upload_began = 0, g_upload_ended = 0;

int upload_after_retrace() {
  dos::REGS r{};
  r.x.ax = 0x0013;
  dos::int86(0x10, &r, &r);
  unsigned char* screen = dos::MK_FP(0xA000, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 256; ++x) screen[y * 320 + x] = static_cast<unsigned char>(x);
  }
  dos::delay(100);
  // Bit 3 is the vertical retrace flag. Waiting on both of its states ties the upload to a flag
  // change, not to wherever the delay ended.
  dos::wait_port(0x3DA, 0x08, 0x08);
  dos::wait_port(0x3DA, 0x08, 0x00);
  g_upload_began = pc::current_machine().now();
  // The DAC index advances after every three values, so one start index serves all 256 entries,
  // each becoming full red (63, 0, 0).
  dos::outp(0x3C8, 0);
  for (int i = 0; i < 768; ++i) {
    dos::outp(0x3C9, i % 3 == 0 ? 63 : 0);
    dos::outp(0x80, 0);
    dos::outp(0x80, 0);
  }
  g_upload_ended = pc::current_machine().now();
  dos::delay(100);
  return 0;
}

}  // namespace programs
}  // namespace host_test
