// The runtime's keyboard, console and clock functions. Each is a console
// call of DOS (a pending control break runs interrupt 23h first, except for
// gotoxy and time, which are not) and a safe point.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace dos {

using pc::current_machine;

namespace {

// The text of a printf-style format, however long.
std::string format_text(const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Writes through stdout (LF becomes CR LF) or straight to the console.
int console_write(std::string_view text, bool through_stdout) {
  pc::Machine& m = current_machine();
  if (through_stdout) {
    m.dos().console_write(text);
  } else {
    m.dos().console_write_raw(text);
  }
  m.spend(pc::kServiceCallCost);
  return static_cast<int>(text.size());
}

}  // namespace

int kbhit() {
  pc::Machine& m = current_machine();
  pc::DosServices& dos = m.dos();
  dos.check_break();
  if (dos.scan_code_pending()) {
    m.spend(pc::kServiceCallCost);
    return 1;
  }
  dos.drop_break_keystrokes();
  // Int 16h function 01h, made directly so that its poll is the call's only
  // safe point and a loop of kbhit calls skips to the next key event.
  pc::Registers regs;
  regs.ax = 0x0100;
  m.bios().int16(regs);
  return regs.zero ? 0 : 1;
}

int getch() {
  pc::Machine& m = current_machine();
  pc::DosServices& dos = m.dos();
  dos.check_break();
  // Halt until a key arrives; a control break meanwhile is taken at once.
  while (!dos.console_input_ready()) {
    m.wait_for_interrupt();
    dos.check_break();
  }
  // A function or cursor key: 0 now, its scan code at the next call (the
  // enhanced keys' E0h prefix reads the same way).
  const int code = dos.console_input();
  m.spend(pc::kServiceCallCost);
  return code;
}

void gotoxy(int x, int y) {
  if (x < 1 || x > 80 || y < 1 || y > 25) return;  // outside the screen: ignored
  pc::Registers regs;
  regs.ax = 0x0200;
  regs.bx = 0x0000;
  regs.dx = pc::Registers::pair(static_cast<std::uint8_t>(y - 1), static_cast<std::uint8_t>(x - 1));
  current_machine().software_interrupt(0x10, regs);
}

int putch(int c) {
  const char ch = static_cast<char>(c);
  console_write(std::string_view(&ch, 1), false);
  return c & 0xFF;
}

int putchar(int c) {
  const char ch = static_cast<char>(c);
  console_write(std::string_view(&ch, 1), true);
  return c & 0xFF;
}

int puts(const char* s) {
  console_write(std::string(s) + '\n', true);
  return '\n';
}

int cputs(const char* s) {
  const std::string_view text(s);
  console_write(text, false);
  return text.empty() ? 0 : static_cast<unsigned char>(text.back());
}

int printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = format_text(format, args);
  va_end(args);
  return console_write(text, true);
}

time_t time(time_t* out) {
  pc::Machine& m = current_machine();
  const auto seconds = static_cast<time_t>(pc::seconds_from_civil(m.dos().now()));
  m.spend(pc::kServiceCallCost);
  if (out) *out = seconds;
  return seconds;
}

}  // namespace dos
