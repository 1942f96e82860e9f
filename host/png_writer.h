// Screenshots: a picture of the PC's monitor saved as an 8-bit RGB PNG at
// the picture's own size.
#pragma once

#include <filesystem>
#include <string>

#include "pc/vga/vga.h"

namespace host {

// Writes `picture` to `path`. Returns an empty string on success, otherwise
// what went wrong (for one line of error message).
std::string write_png(const std::filesystem::path& path, const pc::Picture& picture);

}  // namespace host
