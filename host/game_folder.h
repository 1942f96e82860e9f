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

// Where the shipped data files are looked for: PREFIX/share/brelk-attack
// for a program at PREFIX/bin/brelk-attack, found from the program's own
// location, so an installed program finds them wherever its prefix is. The
// build copies them to the same place relative to the program in the build
// folder (BUILD/share/brelk-attack beside BUILD/host/).
std::vector<std::filesystem::path> shipped_data_folders();

}  // namespace host
