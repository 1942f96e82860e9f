/*
 * Picks the per-user folder from the environment and makes a game folder ready for use. With seed
 * set, prepare_game_folder creates a missing folder, then copies lev1.dat from the first shipped
 * folder that has one, unless the game folder already holds that name in some letter case. A
 * failure to create or copy comes back as one line of text.
 */
#include "host/game_folder.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "host/terminal_text.h"

namespace host {

namespace fs = std::filesystem;

fs::path default_game_folder(std::string& error) {
  // XDG: a relative $XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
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
  // Two parent_path steps drop the file name and its folder: /opt/game/bin/brelk-attack gives
  // /opt/game/share/brelk-attack.
  if (!ec) folders.push_back(exe.parent_path().parent_path() / "share" / "brelk-attack");
  return folders;
}

namespace {

// DOS finds files without regard to case; so does this check.
bool has_file_named(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  // A folder that cannot be read ends the loop through ec and counts as not holding the file.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      // The casts matter because tolower is undefined for a negative char, which a non-ASCII name
      // can contain.
      same = std::tolower(static_cast<unsigned char>(entry[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return true;
  }
  return false;
}

}  // namespace

std::string prepare_game_folder(const fs::path& dir, bool seed) {
  std::error_code ec;
  if (seed && !fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the game folder " + printable(dir.string()) + ": " + ec.message();
  }
  // This also catches a plain file at dir, which passes the exists test above.
  if (!fs::is_directory(dir, ec)) return "the game folder " + printable(dir.string()) + " is not a directory";
  if (!seed) return {};
  constexpr std::string_view kLevelScript = "lev1.dat";
  if (has_file_named(dir, kLevelScript)) return {};
  for (const fs::path& folder : shipped_data_folders()) {
    const fs::path source = folder / kLevelScript;
    if (!fs::is_regular_file(source, ec)) continue;
    fs::copy_file(source, dir / kLevelScript, ec);
    if (ec) return "cannot copy the level script into " + printable(dir.string()) + ": " + ec.message();
    return {};
  }
  return {};  // nothing shipped yet: the game reports the missing file itself
}

}  // namespace host
