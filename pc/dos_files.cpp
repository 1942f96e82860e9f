// DOS's files in text mode on the PC's current directory: a host file is
// read and written through a stream of its own that does DOS's text-mode
// conversion, so every stdio function works on it.
#include "pc/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pc {

namespace {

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


DosFiles::DosFiles(const std::filesystem::path& directory) : directory_(directory) {}

DosFiles::~DosFiles() {
  close_all_files();
  unlock_directory();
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

std::filesystem::path DosFiles::host_path(const char* name) const {
  if (!name || !plain_file_name(name)) return {};
  const std::filesystem::path& dir = directory_;
  std::error_code ec;
  // An entry of the very spelling wins over any other case, so it needs no
  // look at the rest of the folder.
  if (std::filesystem::exists(std::filesystem::symlink_status(dir / name, ec))) return dir / name;
  const std::string entry = folder_index_.find(dir, name);
  return dir / (entry.empty() ? std::string(name) : entry);
}

std::FILE* DosFiles::open_file(const char* name, const char* mode) {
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

int DosFiles::close_file(std::FILE* stream) {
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

bool DosFiles::rename_file(const char* from, const char* to) {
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
  sync_host(directory_, O_RDONLY | O_DIRECTORY);
  return true;
}

bool DosFiles::remove_file(const char* name) {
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

bool DosFiles::lock_directory() {
  if (directory_lock_ >= 0) return true;
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

void DosFiles::unlock_directory() {
  if (directory_lock_ < 0) return;
  ::close(directory_lock_);  // closing the descriptor releases the lock
  directory_lock_ = -1;
}

void DosFiles::close_all_files() {
  for (const OpenFile& f : std::exchange(open_files_, {})) std::fclose(f.stream);
}

void DosFiles::discard_all_files() {
  for (const OpenFile& f : std::exchange(open_files_, {})) {
    f.cookie->discard = true;
    std::fclose(f.stream);
  }
}

}  // namespace pc
