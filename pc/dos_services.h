// DOS as the program sees it: int 21h (date and time, vectors, console
// output), the control-break check made at every console call, the default
// control-break handler at vector 23h, and files in text mode on the host
// folder that is the PC's current directory (pc/dos_files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/dos_files.h"
#include "pc/registers.h"
#include "pc/rtc.h"

namespace pc {

class Machine;

class DosServices {
 public:
  explicit DosServices(Machine& machine);
  ~DosServices();

  // Installs the default handler at vector 23h.
  void power_on();

  void int21(Registers& regs);

  // ---- Control break ----
  // A front end (or the keyboard) reports Ctrl+C or Ctrl+Break.
  void request_break() {
    break_pending_ = true;
    ++break_requests_;
  }
  // Breaks reported so far: each came with a key press, which wakes a halted processor.
  std::uint64_t break_requests() const { return break_requests_; }
  bool break_pending() const { return break_pending_; }
  // Made by every console call: a pending break calls the handler at vector 23h.
  void check_break();
  // The default handler: ends the program with exit code 0, as DOS does.
  static void default_break_handler();

  // ---- Console input ----
  // The keyboard as DOS reads it, for int 21h functions 06h-08h and the
  // runtime's getch: a function or cursor key gives 0 and then its scan
  // code at the next read; the zero keystroke the BIOS stores for
  // Ctrl+Break is no input (the break itself is the flag above).
  bool scan_code_pending() const { return pending_scan_ >= 0; }
  // Whether a read would not wait: a scan code pending or a keystroke waiting.
  bool console_input_ready();
  // The next code. One must be ready.
  std::uint8_t console_input();
  // Removes the zero keystrokes of Ctrl+Break at the head of the BIOS buffer.
  void drop_break_keystrokes();

  // ---- Console ----
  // Writes program output to the console: in text mode to the screen at the
  // cursor (teletype); in a graphics mode the BIOS teletype draws it and it is
  // also copied at once to the host's standard output. LF is written as CR LF.
  void console_write(std::string_view text);
  // The same without the newline translation, as the direct console calls
  // (putch, cputs, int 21h function 02h) write.
  void console_write_raw(std::string_view text);

  // ---- Date and time of the DOS clock (from the BIOS tick count) ----
  // The date advances when DOS finds the BIOS midnight flag set.
  DateTime now() const;
  bool set_date(int year, int month, int day);  // 1980..2099; false if invalid

  // ---- Files in text mode on the current directory ----
  DosFiles& files() { return files_; }
  const DosFiles& files() const { return files_; }
  // Exit processing: flushes and closes every file the program left open.
  void close_all_files() { files_.close_all_files(); }
  // Abnormal termination: closes every file without writing buffered data.
  void discard_all_files() { files_.discard_all_files(); }

 private:
  void roll_date() const;
  void console_output(std::string_view text, bool translate_newlines);

  Machine& machine_;
  bool break_pending_ = false;
  std::uint64_t break_requests_ = 0;
  bool in_break_handler_ = false;
  mutable int date_year_ = 1995, date_month_ = 1, date_day_ = 1;
  int pending_scan_ = -1;  // the second code of a function or cursor key
  DosFiles files_;
};

}  // namespace pc
