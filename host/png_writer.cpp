/*
 * Turns pixel data into 8-bit PNG files through libpng. Both public writers check the dimensions
 * against the buffer size, build tightly packed rows with one pointer per row, and hand them to a
 * shared routine that opens the file, encodes and closes it. A libpng error stores its text and
 * jumps back into the encoder, which frees libpng's structures and returns false. Errors then
 * travel up as text, with an empty string for success.
 */
#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host {

namespace {

struct PngFailure {
  std::string message;
};

// libpng requires an error handler not to return, so this one saves the text in the caller's
// PngFailure, then jumps to the setjmp in encode.
void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->message = message ? message : "libpng error";
  png_longjmp(png, 1);
}

// Stands in for libpng's default handler, which would print warnings to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// The libpng calls, kept apart from anything with a destructor because
// libpng reports errors by longjmp.
bool encode(std::FILE* file, int width, int height, int colour_type, const std::vector<png_bytep>& rows,
            PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (!png) {
    failure.message = "cannot start the PNG encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    failure.message = "cannot start the PNG encoder";
    return false;
  }
  // Must precede the calls below: an error in them lands here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               8, colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Opens `path`, encodes `rows` and closes the file.
std::string write_rows(const std::filesystem::path& path, int width, int height, int colour_type,
                       const std::vector<png_bytep>& rows) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  PngFailure failure;
  const bool encoded = encode(file, width, height, colour_type, rows, failure);
  // Closes even after a failed encode. Closing flushes buffered bytes, so a full disk may show up
  // only here.
  const bool closed = std::fclose(file) == 0;
  if (!encoded) return failure.message;
  if (!closed) return "cannot finish writing the file";
  return {};
}

}  // namespace

std::string write_png(const std::filesystem::path& path, const pc::Picture& picture) {
  // Signs are tested first, since a negative size cast to size_t would become huge.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return "the display shows no picture";
  }
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<png_byte> rgb(width * static_cast<std::size_t>(picture.height) * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // Colour 0x123456 at i = 1 puts 0x12, 0x34 and 0x56 into bytes 3, 4 and 5.
    const std::uint32_t colour = picture.palette[picture.pixels[i]];
    rgb[i * 3 + 0] = static_cast<png_byte>(colour >> 16);
    rgb[i * 3 + 1] = static_cast<png_byte>(colour >> 8);
    rgb[i * 3 + 2] = static_cast<png_byte>(colour);
  }
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = rgb.data() + y * width * 3;
  return write_rows(path, picture.width, picture.height, PNG_COLOR_TYPE_RGB, rows);
}

std::string write_png_rgba(const std::filesystem::path& path, int width, int height,
                           const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    return "the image has no pixels or the wrong number of them";
  }
  // Copied because libpng's row pointers are non-const.
  std::vector<png_byte> pixels(rgba.begin(), rgba.end());
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  // At width 16 a row takes 64 bytes, so row 2 starts at byte 128.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * static_cast<std::size_t>(width) * 4;
  return write_rows(path, width, height, PNG_COLOR_TYPE_RGB_ALPHA, rows);
}

}  // namespace host
