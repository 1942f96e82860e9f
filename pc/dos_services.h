// DOS as the program sees it: int 21h (date and time, vectors, console
// output), the control-break check made at every console call, the default
// control-break handler at vector 23h, and files in text mode on the host
// folder that is the PC's current directory.
#pragma once

#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pc/folder_index.h"
#include "pc/registers.h"
#include "pc/rtc.h"

namespace pc {

class Machine;
struct DosFileCookie;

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
  // Opens `name` (a plain file name, no directory part; matched without
  // regard to case, as DOS does) with a C `mode` ("r", "w", "a", "r+", ...).
  // Reading turns CR LF into LF; writing turns LF into CR LF ("b" in `mode`
  // opens it unconverted). "x" after "w" creates the file exclusively: the
  // open fails if anything has the name already, a file, a folder or a link
  // (dangling or not), so it never writes through a link or into another
  // program's file. Returns a host stream that the runtime's stream
  // functions use, or nullptr.
  std::FILE* open_file(const char* name, const char* mode);
  int close_file(std::FILE* stream);
  // Renames the file `from` to `to`, replacing a file `to` in one step, so
  // that `to` is at every moment either the old file or the whole new one;
  // the new contents are on the disk before the name moves. Plain file
  // names only, as for open_file. True on success.
  bool rename_file(const char* from, const char* to);
  // Deletes the file `name`; a link of that name is deleted itself, never
  // what it points to. True on success.
  bool remove_file(const char* name);
  // The current directory's lock, for a program that reads, changes and
  // replaces files there while other programs may do the same: it waits
  // while another program (or another machine of this one) holds it. The
  // lock is the host's advisory lock on the folder, so it leaves no file
  // behind and goes with the process that held it, however that ends.
  // False when the folder cannot be locked (the caller goes on unlocked).
  bool lock_directory();
  void unlock_directory();
  // Exit processing: flushes and closes every file the program left open.
  void close_all_files();
  // Abnormal termination: closes every file without writing buffered data.
  void discard_all_files();
  // The host file that `name` opens: an existing file matched without regard
  // to case (the name as given first, so that only a name with no entry of
  // its own spelling reads the folder), else the name as given in the
  // current directory; empty for a name that is not a plain file name.
  std::filesystem::path host_path(const char* name) const;

 private:
  struct OpenFile {
    std::FILE* stream;
    DosFileCookie* cookie;
  };

  void roll_date() const;
  void console_output(std::string_view text, bool translate_newlines);

  Machine& machine_;
  bool break_pending_ = false;
  std::uint64_t break_requests_ = 0;
  bool in_break_handler_ = false;
  mutable int date_year_ = 1995, date_month_ = 1, date_day_ = 1;
  int pending_scan_ = -1;  // the second code of a function or cursor key
  std::vector<OpenFile> open_files_;
  int directory_lock_ = -1;  // the folder's descriptor while the lock is held
  mutable FolderIndex folder_index_;
};

}  // namespace pc
