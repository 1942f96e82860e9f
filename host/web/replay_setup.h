// What a replay in the page needs before it runs, in plain C++ (the native
// tests check it): its folders, and the limits of what it fetches.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "formats/settings_lines.h"

namespace host::web {

// A session's settings file larger than the largest SETTINGS.DAT the game
// keeps is refused before it is fetched whole.
constexpr std::size_t kMostSettingsBytes = formats::kSettingsFileLimit;
// A key script of a whole game is some hundred kilobytes; the page takes
// up to this much.
constexpr std::size_t kMostKeyScriptBytes = 64 * 1024 * 1024;

// Makes each of `folders` with its parents: "" when all are there, else
// the first that could not be made and why.
std::string make_folders(std::initializer_list<std::filesystem::path> folders);

}  // namespace host::web
