// DOS as the program sees it.
//
// int 21h functions provided:
//   00h terminate (code 0), 4Ch terminate with code AL;
//   02h write DL to the console; 06h write DL, or with DL=FFh read a key
//       without waiting (zero flag set when there is none); 07h wait for a
//       key, 08h the same checking for a control break; 0Bh input status
//       (AL FFh when a key waits); a function or cursor key reads as 0 and
//       then its scan code;
//   2Ah get date (CX year, DH month, DL day, AL weekday 0 = Sunday),
//   2Bh set date, 2Ch get time (CH hours, CL minutes, DH seconds, DL
//       hundredths), 2Dh set time (AL 00h done, FFh invalid);
//   30h version (6.22).
// Functions that take or return a far pointer (09h print string, 25h set
// vector, 35h get vector) cannot be reached through int86, which carries no
// segment registers: the runtime's setvect and getvect are the program's
// path to the vector table, and its console functions print strings.
//
// The DOS time of day is the BIOS tick count; it advances only when the
// handler at vector 08h calls the BIOS, so a program that takes over that
// vector stops the DOS clock until it gives it back.
#include "pc/dos_services.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "pc/bios.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
constexpr std::uint8_t kConsoleColour = 7;  // DOS writes through int 10h 0Eh with BL = 07h

bool valid_date(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const DateTime check{year, month, day, 0, 0, 0};
  return civil_from_seconds(seconds_from_civil(check)) == check;
}

// A name the program may open: one file of the current directory, nothing
// that could reach another folder.
bool plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20;
  });
}

}  // namespace

// ---- Files: a text-mode stream over a host file ----

struct DosFileCookie {
  std::FILE* host = nullptr;
  bool text = true;
  bool discard = false;     // abnormal termination: buffered data is not written
  bool end_marker = false;  // a Ctrl+Z was read in text mode: end of file
};

namespace {

using Cookie = DosFileCookie;

ssize_t dos_file_read(void* cookie, char* buffer, size_t size) {
  auto* file = static_cast<Cookie*>(cookie);
  if (file->end_marker) return 0;
  size_t n = 0;
  while (n < size) {
    int c = std::getc(file->host);
    if (c == EOF) break;
    if (file->text) {
      if (c == 0x1A) {
        file->end_marker = true;
        break;
      }
      if (c == '\r') {
        const int next = std::getc(file->host);
        if (next == '\n') {
          c = '\n';
        } else if (next != EOF) {
          std::ungetc(next, file->host);
        }
      }
    }
    buffer[n++] = static_cast<char>(c);
  }
  if (n == 0 && std::ferror(file->host)) return -1;
  return static_cast<ssize_t>(n);
}

ssize_t dos_file_write(void* cookie, const char* buffer, size_t size) {
  auto* file = static_cast<Cookie*>(cookie);
  if (file->discard) return static_cast<ssize_t>(size);
  if (!file->text) {
    return std::fwrite(buffer, 1, size, file->host) == size ? static_cast<ssize_t>(size) : -1;
  }
  std::string converted;
  converted.reserve(size + size / 8);
  for (size_t i = 0; i < size; ++i) {
    if (buffer[i] == '\n') converted.push_back('\r');
    converted.push_back(buffer[i]);
  }
  return std::fwrite(converted.data(), 1, converted.size(), file->host) == converted.size()
             ? static_cast<ssize_t>(size)
             : -1;
}

// Positions are byte offsets in the host file, as DOS text streams have them.
int dos_file_seek(void* cookie, off64_t* position, int whence) {
  auto* file = static_cast<Cookie*>(cookie);
  if (fseeko(file->host, static_cast<off_t>(*position), whence) != 0) return -1;
  file->end_marker = false;
  *position = ftello(file->host);
  return 0;
}

int dos_file_close(void* cookie) {
  auto* file = static_cast<Cookie*>(cookie);
  const int result = std::fclose(file->host);
  delete file;
  return result == 0 ? 0 : -1;
}

}  // namespace

DosServices::DosServices(Machine& machine) : machine_(machine) {}

DosServices::~DosServices() {
  close_all_files();
  unlock_directory();
}

void DosServices::power_on() {
  machine_.cpu().set_vector(0x23, &DosServices::default_break_handler);
  const DateTime dt = machine_.rtc().read(machine_.now());
  date_year_ = dt.year;
  date_month_ = dt.month;
  date_day_ = dt.day;
}

// ---- Date and time ----

void DosServices::roll_date() const {
  if (!machine_.bios().take_midnight_flag()) return;
  const DateTime today{date_year_, date_month_, date_day_, 0, 0, 0};
  const DateTime tomorrow = civil_from_seconds(seconds_from_civil(today) + 86400);
  date_year_ = tomorrow.year;
  date_month_ = tomorrow.month;
  date_day_ = tomorrow.day;
}

DateTime DosServices::now() const {
  roll_date();
  const std::uint32_t centis = Bios::centiseconds_from_ticks(machine_.bios().tick_count());
  const auto seconds = static_cast<int>(centis / 100);
  return DateTime{date_year_, date_month_, date_day_, seconds / 3600, seconds / 60 % 60, seconds % 60};
}

bool DosServices::set_date(int year, int month, int day) {
  if (!valid_date(year, month, day)) return false;
  roll_date();  // a midnight already passed is not to advance the new date
  date_year_ = year;
  date_month_ = month;
  date_day_ = day;
  return true;
}

// ---- Control break ----

void DosServices::check_break() {
  if (!break_pending_ || in_break_handler_) return;
  break_pending_ = false;
  in_break_handler_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_break_handler_};
  // DOS raises interrupt 23h with the interrupt flag as the program had it.
  if (const InterruptHandler handler = machine_.cpu().vector(0x23)) {
    handler();
  } else {
    default_break_handler();
  }
}

// DOS's own control-break exit: the program ends with return code 0 (DOS
// reports the kind of ending, a break, separately from the code). Its files
// are flushed and closed, as DOS closing the handles keeps what was written.
void DosServices::default_break_handler() { current_machine().terminate(0, true); }

// ---- Console ----

void DosServices::console_output(std::string_view text, bool translate_newlines) {
  check_break();
  Bios& bios = machine_.bios();
  const bool graphics = bios.video_mode() != 0x03;
  for (const char c : text) {
    if (translate_newlines && c == '\n') bios.teletype('\r', kConsoleColour);
    bios.teletype(static_cast<std::uint8_t>(c), kConsoleColour);
  }
  // On a graphics screen the text is also kept on the host's standard
  // output, so that a message printed there outlives the window.
  if (graphics && !text.empty()) machine_.write_standard_output(text);
}

void DosServices::console_write(std::string_view text) { console_output(text, true); }
void DosServices::console_write_raw(std::string_view text) { console_output(text, false); }

void DosServices::drop_break_keystrokes() {
  Keyboard& keyboard = machine_.keyboard();
  while (keyboard.peek() == KeyStroke{0, 0}) keyboard.pop();
}

bool DosServices::console_input_ready() {
  if (pending_scan_ >= 0) return true;
  drop_break_keystrokes();
  return machine_.keyboard().peek().has_value();
}

std::uint8_t DosServices::console_input() {
  if (pending_scan_ >= 0) return static_cast<std::uint8_t>(std::exchange(pending_scan_, -1));
  drop_break_keystrokes();
  const KeyStroke key = *machine_.keyboard().pop();
  if (key.ascii == 0 || (key.ascii == 0xE0 && key.scan != 0)) {
    pending_scan_ = key.scan;
    return 0;
  }
  return key.ascii;
}

// ---- int 21h ----

void DosServices::int21(Registers& regs) {
  auto set_al = [&regs](std::uint8_t al) { regs.ax = Registers::pair(regs.ah(), al); };
  switch (regs.ah()) {
    case 0x00:
      machine_.terminate(0, true);
    case 0x02: {
      const char c = static_cast<char>(regs.dl());
      console_write_raw(std::string_view(&c, 1));
      set_al(regs.dl());
      break;
    }
    case 0x06:
      if (regs.dl() != 0xFF) {
        // Direct console output: no control-break check.
        Bios& bios = machine_.bios();
        bios.teletype(regs.dl(), kConsoleColour);
        if (bios.video_mode() != 0x03) {
          const char c = static_cast<char>(regs.dl());
          machine_.write_standard_output(std::string_view(&c, 1));
        }
        set_al(regs.dl());
      } else if (console_input_ready()) {
        regs.zero = false;
        set_al(console_input());
      } else {
        regs.zero = true;
        set_al(0);
      }
      break;
    case 0x07:
    case 0x08:
      for (;;) {
        if (regs.ah() == 0x08) check_break();
        if (console_input_ready()) break;
        machine_.wait_for_interrupt();
      }
      set_al(console_input());
      break;
    case 0x0B:
      check_break();
      set_al(console_input_ready() ? 0xFF : 0x00);
      break;
    case 0x2A: {
      const DateTime dt = now();
      const std::int64_t days = days_from_civil(dt.year, dt.month, dt.day);
      set_al(static_cast<std::uint8_t>(((days % 7) + 11) % 7));  // 1970-01-01 was a Thursday
      regs.cx = static_cast<std::uint16_t>(dt.year);
      regs.dx = Registers::pair(static_cast<std::uint8_t>(dt.month), static_cast<std::uint8_t>(dt.day));
      break;
    }
    case 0x2B:
      set_al(set_date(regs.cx, regs.dh(), regs.dl()) ? 0x00 : 0xFF);
      break;
    case 0x2C: {
      roll_date();
      const std::uint32_t centis = Bios::centiseconds_from_ticks(machine_.bios().tick_count());
      const std::uint32_t seconds = centis / 100;
      regs.cx = Registers::pair(static_cast<std::uint8_t>(seconds / 3600), static_cast<std::uint8_t>(seconds / 60 % 60));
      regs.dx = Registers::pair(static_cast<std::uint8_t>(seconds % 60), static_cast<std::uint8_t>(centis % 100));
      break;
    }
    case 0x2D:
      if (regs.ch() < 24 && regs.cl() < 60 && regs.dh() < 60 && regs.dl() < 100) {
        roll_date();
        const std::uint32_t centis = ((regs.ch() * 60u + regs.cl()) * 60u + regs.dh()) * 100u + regs.dl();
        machine_.bios().set_tick_count(Bios::ticks_from_centiseconds(centis));
        set_al(0x00);
      } else {
        set_al(0xFF);
      }
      break;
    case 0x30:
      regs.ax = 0x1606;  // AL major 6, AH minor 22
      regs.bx = 0;
      regs.cx = 0;
      break;
    case 0x4C:
      machine_.terminate(regs.al(), true);
    default:
      break;
  }
}

// ---- Files ----

namespace {

// The read-only attribute of a host file, or of the folder: no write
// permission for its owner. It holds for every user, root included, as it
// does on DOS: a read-only file is not written, replaced or removed, and a
// read-only folder gets no new file and loses none, so that a player who
// locks the hall of fame keeps it as it is.
bool read_only(const std::filesystem::file_status& status) {
  return (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}
bool read_only(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  return !ec && read_only(status);
}

}  // namespace

std::filesystem::path DosServices::host_path(const char* name) const {
  if (!name || !plain_file_name(name)) return {};
  const std::filesystem::path& dir = machine_.config().directory;
  std::error_code ec;
  // An entry of the very spelling wins over any other case, so it needs no
  // look at the rest of the folder.
  if (std::filesystem::exists(std::filesystem::symlink_status(dir / name, ec))) return dir / name;
  const std::string entry = folder_index_.find(dir, name);
  return dir / (entry.empty() ? std::string(name) : entry);
}

std::FILE* DosServices::open_file(const char* name, const char* mode) {
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return nullptr;
  const std::filesystem::path path = host_path(name);
  if (path.empty()) return nullptr;
  std::error_code ec;
  const bool exclusive = mode[0] == 'w' && std::strchr(mode + 1, 'x') != nullptr;
  const auto status = std::filesystem::status(path, ec);
  if (mode[0] == 'r' ? !std::filesystem::is_regular_file(status)
                     : std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return nullptr;
  }
  const bool update = std::strchr(mode + 1, '+') != nullptr;
  if (mode[0] != 'r' || update) {
    if (std::filesystem::exists(status) ? read_only(status) : read_only(path.parent_path())) return nullptr;
  }
  const bool binary = std::strchr(mode + 1, 'b') != nullptr;
  const bool indexed = folder_index_.current(path.parent_path());
  const bool created = !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  std::string stream_mode(1, mode[0]);
  if (update) stream_mode += '+';
  const std::string host_mode = stream_mode + 'b';

  std::FILE* host = nullptr;
  if (exclusive) {
    // O_EXCL with O_CREAT fails on any existing name, a link included.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 && !(host = ::fdopen(fd, host_mode.c_str()))) ::close(fd);
  } else {
    host = std::fopen(path.c_str(), host_mode.c_str());
  }
  if (!host) return nullptr;
  if (created) folder_index_.changed(indexed, {}, path.filename().string());
  auto* cookie = new DosFileCookie{host, !binary, false, false};
  const cookie_io_functions_t functions{dos_file_read, dos_file_write, dos_file_seek, dos_file_close};
  std::FILE* stream = fopencookie(cookie, stream_mode.c_str(), functions);
  if (!stream) {
    std::fclose(host);
    delete cookie;
    return nullptr;
  }
  open_files_.push_back(OpenFile{stream, cookie});
  return stream;
}

int DosServices::close_file(std::FILE* stream) {
  const auto it = std::find_if(open_files_.begin(), open_files_.end(),
                               [stream](const OpenFile& f) { return f.stream == stream; });
  if (it == open_files_.end()) return EOF;  // not a stream of this program
  open_files_.erase(it);
  return std::fclose(stream) == 0 ? 0 : EOF;
}

namespace {

// Flushes a host file or folder to the disk; false if it cannot be opened.
bool sync_host(const std::filesystem::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

bool DosServices::rename_file(const char* from, const char* to) {
  const std::filesystem::path source = host_path(from);
  const std::filesystem::path target = host_path(to);
  if (source.empty() || target.empty()) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(std::filesystem::status(source, ec))) return false;
  const auto target_status = std::filesystem::status(target, ec);
  if (std::filesystem::exists(target_status) && !std::filesystem::is_regular_file(target_status)) return false;
  if (read_only(source.parent_path()) || (std::filesystem::exists(target_status) && read_only(target_status)))
    return false;
  // The data first, then the name: after a power cut the target holds the
  // old file or the complete new one.
  if (!sync_host(source, O_RDONLY)) return false;
  const bool indexed = folder_index_.current(source.parent_path());
  std::filesystem::rename(source, target, ec);
  if (ec) return false;
  folder_index_.changed(indexed, source.filename().string(), target.filename().string());
  sync_host(machine_.config().directory, O_RDONLY | O_DIRECTORY);
  return true;
}

bool DosServices::remove_file(const char* name) {
  const std::filesystem::path path = host_path(name);
  if (path.empty()) return false;
  std::error_code ec;
  // A link is an entry of the folder like a file: it goes, and what it
  // points to stays as it is.
  const auto status = std::filesystem::symlink_status(path, ec);
  const bool link = std::filesystem::is_symlink(status);
  if (!(link || std::filesystem::is_regular_file(status)) || (!link && read_only(status)) ||
      read_only(path.parent_path()))
    return false;
  const bool indexed = folder_index_.current(path.parent_path());
  if (!std::filesystem::remove(path, ec) || ec) return false;
  folder_index_.changed(indexed, path.filename().string(), {});
  return true;
}

bool DosServices::lock_directory() {
  if (directory_lock_ >= 0) return true;
  const int fd = ::open(machine_.config().directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    ::close(fd);
    return false;
  }
  directory_lock_ = fd;
  return true;
}

void DosServices::unlock_directory() {
  if (directory_lock_ < 0) return;
  ::close(directory_lock_);  // closing the descriptor releases the lock
  directory_lock_ = -1;
}

void DosServices::close_all_files() {
  for (const OpenFile& f : std::exchange(open_files_, {})) std::fclose(f.stream);
}

void DosServices::discard_all_files() {
  for (const OpenFile& f : std::exchange(open_files_, {})) {
    f.cookie->discard = true;
    std::fclose(f.stream);
  }
}

}  // namespace pc
