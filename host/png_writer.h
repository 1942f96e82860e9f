// Screenshots: a picture of the PC's monitor saved as an 8-bit RGB PNG at
// the picture's own size. Also the RGBA writer the build's icon tool uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/vga/vga.h"

namespace host {

// Writes `picture` to `path`. Returns an empty string on success, otherwise
// what went wrong (for one line of error message).
std::string write_png(const std::filesystem::path& path, const pc::Picture& picture);

// Writes a `width` x `height` image with an alpha channel: `rgba` holds 4
// bytes per pixel (red, green, blue, alpha), top row first. Same result
// convention as write_png.
std::string write_png_rgba(const std::filesystem::path& path, int width, int height,
                           const std::vector<std::uint8_t>& rgba);

}  // namespace host
