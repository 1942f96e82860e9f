// DOS's files in text mode on the PC's current directory: a host file is
// read and written through a stream of its own that does DOS's text-mode
// conversion, so every stdio function works on it.
#include "pc/dos_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
  for (const MadeFile& f : made_) ::close(f.fd);
}

// ---- Files ----

namespace {

// The read-only attribute of a host file, or of the folder: no write
// permission for its owner. It holds for every user, root included, as it
// does on DOS: a read-only file is not written, replaced or removed, and a
// read-only folder gets no new file and loses none, so that a player who
// locks the hall of fame keeps it as it is.
bool read_only(const struct stat& st) { return (st.st_mode & S_IWUSR) == 0; }
bool read_only_folder(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && read_only(st);
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The player is the user the program runs as.
bool players(const struct stat& st) { return st.st_uid == ::geteuid(); }

// The permission bits a new file of the folder gets: 0644 less the umask,
// the owner's reading and writing always kept (where a platform reports a
// umask that takes them, as the browser's does, the game could not read
// its own file back).
mode_t new_file_bits() {
  mode_t mask = 022;
  bool found = false;
  // The umask as the kernel reports it: reading it this way changes nothing
  // that another thread might be using.
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[128];
    unsigned value = 0;
    while (std::fgets(line, sizeof line, status)) {
      if (std::sscanf(line, "Umask: %o", &value) == 1) {
        mask = static_cast<mode_t>(value);
        found = true;
        break;
      }
    }
    std::fclose(status);
  }
  if (!found) {
    mask = ::umask(022);
    ::umask(mask);
  }
  return (0644 & ~mask & 0777) | 0600;
}

// What stands at a name of the folder, seen without following a link.
enum class Standing { kNothing, kFile, kLink, kOther };

Standing standing(const std::filesystem::path& path, struct stat* st) {
  if (::lstat(path.c_str(), st) != 0) return errno == ENOENT ? Standing::kNothing : Standing::kOther;
  if (S_ISREG(st->st_mode)) return Standing::kFile;
  if (S_ISLNK(st->st_mode)) return Standing::kLink;
  return Standing::kOther;
}

// A link is followed only where it and what it leads to both belong to the
// player: a player may keep a file of theirs elsewhere, but a link someone
// else planted in a folder they share is never followed, so no file of
// another's, nor one of the player's that such a link picks out, is read
// or written through the game folder. `target` gets what it leads to.
bool followed_link(const std::filesystem::path& path, const struct stat& link, struct stat* target) {
  return players(link) && ::stat(path.c_str(), target) == 0 && S_ISREG(target->st_mode) && players(*target);
}

// Opens an existing entry as a regular file with `flags`, checking what was
// opened, not only the name (which may change meanwhile); -1 with errno set
// otherwise. A FIFO or a device is never waited on: the open does not block.
int open_existing(const std::filesystem::path& path, Standing kind, const struct stat& entry, int flags) {
  struct stat leads_to {};
  if (kind == Standing::kLink && !followed_link(path, entry, &leads_to)) {
    errno = ELOOP;
    return -1;
  }
  if (kind != Standing::kFile && kind != Standing::kLink) {
    errno = S_ISDIR(entry.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | (kind == Standing::kFile ? O_NOFOLLOW : 0));
  if (fd < 0) return -1;
  struct stat opened {};
  const bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                    same_file(opened, kind == Standing::kFile ? entry : leads_to) &&
                    (kind == Standing::kFile || players(opened));
  if (!same) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Flushes a descriptor, or a folder by its path, to the disk.
bool sync_folder(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// Renames with no replacement: false, with errno EEXIST, if `to` exists.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A file system without the flag: a hard link cannot replace either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Nor hard links (a folder, or the browser's files, where this program
  // is the only one): the name is looked at, then taken.
  struct stat taken {};
  if (::lstat(to.c_str(), &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Replaces what stands at `path` (a link or a file another program put
// there) by a copy of the file open at `fd`, with its permission bits.
bool put_back(const std::filesystem::path& path, int fd, mode_t bits) {
  struct stat stranger {};
  if (::lstat(path.c_str(), &stranger) == 0) {
    if (!(S_ISLNK(stranger.st_mode) || S_ISREG(stranger.st_mode)) || ::unlink(path.c_str()) != 0) return false;
  }
  const int copy = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (copy < 0) return false;
  bool ok = true;
  char buffer[8192];
  for (off_t at = 0; ok;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    ok = ::write(copy, buffer, static_cast<std::size_t>(got)) == got;
    at += got;
  }
  ok = ok && ::fchmod(copy, bits) == 0 && ::fsync(copy) == 0;
  ::close(copy);
  if (!ok) ::unlink(path.c_str());
  return ok;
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
  if (!mode || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
    errno = EINVAL;
    return nullptr;
  }
  const std::filesystem::path path = host_path(name);
  if (path.empty()) {
    errno = EINVAL;
    return nullptr;
  }
  const bool exclusive = mode[0] == 'w' && std::strchr(mode + 1, 'x') != nullptr;
  const bool update = std::strchr(mode + 1, '+') != nullptr;
  const bool binary = std::strchr(mode + 1, 'b') != nullptr;
  struct stat entry {};
  const Standing kind = standing(path, &entry);
  if (kind == Standing::kNothing && mode[0] == 'r') {
    errno = ENOENT;
    return nullptr;
  }
  if (kind != Standing::kNothing && exclusive) {
    errno = EEXIST;
    return nullptr;
  }
  if (mode[0] != 'r' || update) {
    struct stat target = entry;
    if (kind == Standing::kLink) ::stat(path.c_str(), &target);
    if (kind == Standing::kNothing ? read_only_folder(path.parent_path()) : read_only(target)) {
      errno = EACCES;
      return nullptr;
    }
  }
  // A file made to be renamed is opened for reading too: should it have to
  // be copied into place, it is read back from its descriptor.
  int access = update || exclusive ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
  if (mode[0] == 'w') access |= O_TRUNC;
  if (mode[0] == 'a') access |= O_APPEND;
  const bool indexed = folder_index_.current(path.parent_path());

  int fd;
  if (kind == Standing::kNothing) {
    // Made new, never through a link. A file made to be renamed over another
    // ("wx") is the owner's alone while it is written: it takes its final
    // permission bits as it is renamed.
    fd = ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, exclusive ? 0600 : 0644);
  } else {
    fd = open_existing(path, kind, entry, access);
  }
  if (fd < 0) return nullptr;
  if (kind == Standing::kNothing) {
    folder_index_.changed(indexed, {}, path.filename().string());
    if (exclusive) {
      // A file made earlier by that name, and gone since, is not this one.
      forget_made(path);
      const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      if (kept >= 0) made_.push_back(MadeFile{path, kept});
    }
  }
  std::string stream_mode(1, mode[0]);
  if (update) stream_mode += '+';
  std::FILE* host = ::fdopen(fd, (stream_mode + 'b').c_str());
  if (!host) {
    ::close(fd);
    return nullptr;
  }
  auto* cookie = new DosFileCookie{host, !binary, false, false};
  const cookie_io_functions_t functions{dos_file_read, dos_file_write, dos_file_seek, dos_file_close};
  std::FILE* stream = fopencookie(cookie, stream_mode.c_str(), functions);
  if (!stream) {
    std::fclose(host);
    delete cookie;
    return nullptr;
  }
  open_files_.push_back(OpenFile{stream, cookie, path.filename().string(), mode[0] != 'r' || update});
  return stream;
}

int DosFiles::close_file(std::FILE* stream) {
  const auto it = std::find_if(open_files_.begin(), open_files_.end(),
                               [stream](const OpenFile& f) { return f.stream == stream; });
  if (it == open_files_.end()) return EOF;  // not a stream of this program
  const OpenFile file = *it;
  open_files_.erase(it);
  const int result = std::fclose(stream) == 0 ? 0 : EOF;
  if (file.writes && folder_keeper_) folder_keeper_->changed(file.name);
  return result;
}

void DosFiles::forget_made(const std::filesystem::path& path) {
  const auto it =
      std::find_if(made_.begin(), made_.end(), [&path](const MadeFile& f) { return f.path == path; });
  if (it == made_.end()) return;
  ::close(it->fd);
  made_.erase(it);
}

bool DosFiles::rename_file(const char* from, const char* to) {
  const std::filesystem::path source = host_path(from);
  const std::filesystem::path target = host_path(to);
  if (source.empty() || target.empty() || read_only_folder(source.parent_path())) return false;
  struct stat entry {}, old {};
  const Standing kind = standing(source, &entry);
  const Standing replaced = standing(target, &old);
  if (kind == Standing::kNothing) return false;
  const bool indexed = folder_index_.current(source.parent_path());
  const auto renamed = [&] {
    folder_index_.changed(indexed, source.filename().string(), target.filename().string());
    sync_folder(directory_);
    tell_changed(source);
    tell_changed(target);
    return true;
  };

  // Where the program made a file to be renamed, only that file moves.
  const auto made = std::find_if(made_.begin(), made_.end(), [&source](const MadeFile& f) { return f.path == source; });
  // A link is never moved (it is removed instead), so none can take a name
  // of the program's. Anything else but a file (a folder, a FIFO) only
  // moves to a free name, as a program sets aside what stands in its way.
  if (kind == Standing::kLink || (kind == Standing::kOther && made != made_.end())) return false;
  if (kind != Standing::kFile) return replaced == Standing::kNothing && rename_no_replace(source, target) && renamed();

  // The file that replaces another takes that file's permission bits, so a
  // save never lets more users read it than could before. The one replaced
  // must be a file the program may write: a file that is not read-only, or
  // the player's own link to one (the link is replaced, what it leads to
  // left as it was); never a folder, a FIFO, a dangling link or another's.
  mode_t bits = 0;
  bool set_bits = true;
  if (replaced == Standing::kLink) {
    struct stat leads_to {};
    if (!followed_link(target, old, &leads_to) || read_only(leads_to)) return false;
    bits = leads_to.st_mode & 0777;
  } else if (replaced == Standing::kFile) {
    if (read_only(old)) return false;
    bits = old.st_mode & 0777;
  } else if (replaced == Standing::kOther) {
    return false;
  }

  // The file renamed is the one at that name now, checked on its own
  // descriptor: for a file this program made to be renamed, the descriptor
  // it kept, so a link or another file put in its place is never what
  // takes the target's name.
  int fd = -1;
  if (made != made_.end()) {
    fd = ::fcntl(made->fd, F_DUPFD_CLOEXEC, 0);
    if (replaced == Standing::kNothing) bits = new_file_bits();
  } else {
    fd = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    set_bits = replaced != Standing::kNothing;
  }
  if (fd < 0) return false;
  struct stat mine {}, now {};
  // The data first, then the name: after a power cut the target holds the
  // old file or the complete new one.
  bool ok = ::fstat(fd, &mine) == 0 && S_ISREG(mine.st_mode) && (!set_bits || ::fchmod(fd, bits) == 0) &&
            ::fsync(fd) == 0;
  // Right before the rename, under the folder's lock: the name still leads
  // to that very file, not to a link.
  ok = ok && ::lstat(source.c_str(), &now) == 0 && S_ISREG(now.st_mode) && same_file(now, mine);
  if (ok) {
    ok = replaced == Standing::kNothing ? rename_no_replace(source, target)
                                        : ::rename(source.c_str(), target.c_str()) == 0;
  }
  // Between that check and the rename another program may still have put
  // something at the name, which then took the target's name in place of
  // the file written. It is taken away again and the file written put
  // there from its descriptor, so the target never stays anything else.
  if (ok && !(::lstat(target.c_str(), &now) == 0 && same_file(now, mine))) ok = put_back(target, fd, set_bits ? bits : mine.st_mode & 0777);
  ::close(fd);
  if (!ok) return false;
  forget_made(source);
  return renamed();
}

bool DosFiles::remove_file(const char* name) {
  const std::filesystem::path path = host_path(name);
  if (path.empty()) return false;
  // A link is an entry of the folder like a file: it goes, and what it
  // points to stays as it is.
  struct stat entry {};
  const Standing kind = standing(path, &entry);
  if (!(kind == Standing::kLink || kind == Standing::kFile) || (kind == Standing::kFile && read_only(entry)) ||
      read_only_folder(path.parent_path()))
    return false;
  const bool indexed = folder_index_.current(path.parent_path());
  if (::unlink(path.c_str()) != 0) return false;
  forget_made(path);
  folder_index_.changed(indexed, path.filename().string(), {});
  tell_changed(path);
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
  if (folder_keeper_) folder_keeper_->locked();
  return true;
}

void DosFiles::unlock_directory() {
  if (directory_lock_ < 0) return;
  if (folder_keeper_) folder_keeper_->unlocking();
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
