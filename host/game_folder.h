// The game folder: the PC's current directory, where the game reads its
// level script and keeps its files. Without --dir it is the per-user folder,
// created on the first run and given the shipped level script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The per-user game folder: $XDG_DATA_HOME/brelk-attack, else
// ~/.local/share/brelk-attack. Empty (with `error` set) if neither is known.
std::filesystem::path default_game_folder(std::string& error);

// Makes sure the game folder `dir` exists. The per-user folder (`seed`) is
// created when missing and, when it has no level script, given the shipped
// data/lev1.dat if that can be found; a folder named with --dir is used as it
// is. Returns an empty string or one line naming the problem.
std::string prepare_game_folder(const std::filesystem::path& dir, bool seed);

// A session's settings file `file` (NAME=VALUE lines, comments and blank
// lines among them: formats::settings_file_for_session) as the text of the
// game's SETTINGS.DAT; empty with `error` set to one line naming the
// problem: a file that cannot be read, one larger than the game's limit
// for SETTINGS.DAT, or a line that is not a setting the game takes.
std::string session_settings_text(const std::filesystem::path& file, std::string& error);

// Writes `text` into the game folder `dir` as SETTINGS.DAT, replacing the
// one there, never through a link. Returns an empty string or one line
// naming the problem.
std::string write_settings_file(const std::filesystem::path& dir, const std::string& text);

// For a game folder named with --dir: one line saying that a game cannot
// start there when it has no level script the game can read, an empty
// string when it has one (or when `dir` is no folder, which is reported
// apart). The game itself says "Error opening lev1.dat" at Start Game and
// ends, as it always has; the line tells the player so before it starts.
std::string missing_level_script_line(const std::filesystem::path& dir);

// Where the shipped data files are looked for: PREFIX/share/brelk-attack
// for a program at PREFIX/bin/brelk-attack, found from the program's own
// location, so an installed program finds them wherever its prefix is. The
// build copies them to the same place relative to the program in the build
// folder (BUILD/share/brelk-attack beside BUILD/host/).
std::vector<std::filesystem::path> shipped_data_folders();

}  // namespace host
