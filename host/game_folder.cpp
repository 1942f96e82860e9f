/*
 * Finds and prepares the folder the game runs in, and carries a session's settings into it.
 * prepare_game_folder creates and seeds the per-user folder, while missing_level_script_line only
 * looks and reports. session_settings_text turns a settings file into the text that
 * write_settings_file takes. Problems come back as one line of text, either returned or put in
 * `error`, with paths passed through printable.
 */
#include "host/game_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>

#include "formats/settings_lines.h"
#include "host/terminal_text.h"

namespace host {

namespace fs = std::filesystem;

fs::path default_game_folder(std::string& error) {
  // XDG: a relative $XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An empty variable counts as unset, here and for HOME below.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "brelk-attack";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "brelk-attack";
  error = "cannot find the per-user game folder (neither XDG_DATA_HOME nor HOME is set): use --dir DIR";
  return {};
}

std::vector<fs::path> shipped_data_folders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // The two parent_path calls drop the program's name and then its folder: /usr/bin/brelk-attack
  // gives /usr, and so /usr/share/brelk-attack. If the link cannot be read, the list stays empty.
  if (!ec) folders.push_back(exe.parent_path().parent_path() / "share" / "brelk-attack");
  return folders;
}

namespace {

constexpr std::string_view kLevelScript = "lev1.dat";

// The entries of `dir` named `name`: DOS finds files without regard to case,
// and so do these checks.
std::vector<fs::path> files_named(const fs::path& dir, std::string_view name) {
  std::vector<fs::path> found;
  std::error_code ec;
  // The error_code forms keep a folder that is missing or unreadable from throwing: the loop ends
  // and what was found so far is returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      // tolower is undefined for negative values other than EOF, so bytes above 7Fh must go
      // through unsigned char first.
      same = std::tolower(static_cast<unsigned char>(entry[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) found.push_back(it->path());
  }
  return found;
}

bool has_file_named(const fs::path& dir, std::string_view name) { return !files_named(dir, name).empty(); }

}  // namespace

std::string missing_level_script_line(const fs::path& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return {};
  for (const fs::path& file : files_named(dir, kLevelScript)) {
    // On a file system that tells case apart, several entries can match, and one readable regular
    // file among them is enough.
    if (fs::is_regular_file(file, ec) && ::access(file.c_str(), R_OK) == 0) return {};
  }
  return "the game folder " + printable(dir.string()) + " has no " + std::string(kLevelScript) +
         " the game can read: a game cannot start there";
}

std::string prepare_game_folder(const fs::path& dir, bool seed) {
  std::error_code ec;
  // Only the per-user folder is created; a missing folder with `seed` false falls through to the
  // error below.
  if (seed && !fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the game folder " + printable(dir.string()) + ": " + ec.message();
  }
  if (!fs::is_directory(dir, ec)) return "the game folder " + printable(dir.string()) + " is not a directory";
  if (!seed) return {};
  // Any entry of that name, in any case and even if unreadable, stops the seeding, so a script
  // already there is not replaced.
  if (has_file_named(dir, kLevelScript)) return {};
  for (const fs::path& folder : shipped_data_folders()) {
    const fs::path source = folder / kLevelScript;
    // A candidate without the script is passed over, but a failed copy ends the search with an
    // error.
    if (!fs::is_regular_file(source, ec)) continue;
    fs::copy_file(source, dir / kLevelScript, ec);
    if (ec) return "cannot copy the level script into " + printable(dir.string()) + ": " + ec.message();
    return {};
  }
  return {};  // nothing shipped yet: the game reports the missing file itself
}

namespace {

// Closes a descriptor when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    // A failed open leaves -1 here, and there is nothing to close. The callers build their
    // messages before this runs, so close cannot disturb the errno they report.
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string session_settings_text(const fs::path& file, std::string& error) {
  const std::string name = printable(file.string());
  const Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st{};
  // fstat is skipped when open failed, so errno belongs to whichever call went wrong.
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
    error = "cannot read the settings file " + name + ": " + std::strerror(errno);
    return {};
  }
  if (S_ISDIR(st.st_mode)) {
    error = "cannot read the settings file " + name + ": it is a folder";
    return {};
  }
  // One byte past the limit tells a file that is too large, from a pipe too.
  std::string bytes(formats::kSettingsFileLimit + 1, '\0');
  std::size_t got = 0;
  // One read may return less than was asked, as a pipe often does, so reading goes on until end of
  // file or a full buffer.
  while (got < bytes.size()) {
    const ssize_t n = ::read(in.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot read the settings file " + name + ": " + std::strerror(errno);
      return {};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  const std::string limit = std::to_string(formats::kSettingsFileLimit);
  // Only a full buffer, limit + 1 bytes, gets here; a file of exactly the limit passes.
  if (got > formats::kSettingsFileLimit) {
    error = name + ": the settings file is larger than " + limit + " bytes, the most the game keeps in SETTINGS.DAT";
    return {};
  }
  // Cuts off the unused zero bytes, which would otherwise be parsed as part of the settings.
  bytes.resize(got);
  formats::SessionSettingsFile converted = formats::settings_file_for_session(bytes);
  if (converted.error_line != 0) {
    error = name + ":" + std::to_string(converted.error_line) + ": " + printable(converted.error);
    return {};
  }
  return std::move(converted.text);
}

std::string write_settings_file(const fs::path& dir, const std::string& text) {
  const fs::path path = dir / "SETTINGS.DAT";
  const std::string name = printable(path.string());
  // A link at the name is refused, never written through; O_NONBLOCK, so
  // that a FIFO there is refused too and not waited on.
  const Descriptor out{::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644)};
  struct stat st{};
  if (out.fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
    if (errno == ELOOP) return "cannot write the settings into " + name + ": it is a link";
    return "cannot write the settings into " + name + ": " + std::strerror(errno);
  }
  if (::fstat(out.fd, &st) != 0 || !S_ISREG(st.st_mode)) return "cannot write the settings into " + name + ": not a file";
  // Emptying waits until the descriptor is known to be a regular file, which is why open is not
  // given O_TRUNC. Without it, a shorter text would leave the old file's tail behind.
  if (::ftruncate(out.fd, 0) != 0) return "cannot write the settings into " + name + ": " + std::strerror(errno);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(out.fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "cannot write the settings into " + name + ": " + std::strerror(errno);
    // A write may take only part of the text, so the next one starts after the bytes already
    // written.
    done += static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace host
