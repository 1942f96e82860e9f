// Linear bitmaps built in a test, and a copy of video memory to compare with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "pc/machine.h"
#include "vga/BITBLT.h"

namespace brelk_test {

class TestBitmap {
 public:
  // pixel(column, row) gives each pixel.
  TestBitmap(int width, int height, const std::function<unsigned char(int, int)>& pixel, int origin_x = 0,
             int origin_y = 0)
      : storage_(new std::max_align_t[(sizeof(brelk::LINEAR_BITMAP) + static_cast<std::size_t>(width * height)) /
                                          sizeof(std::max_align_t) +
                                      1]) {
    bitmap_ = new (storage_.get()) brelk::LINEAR_BITMAP{static_cast<std::uint16_t>(width),
                                                        static_cast<std::uint16_t>(height),
                                                        static_cast<std::int16_t>(origin_x),
                                                        static_cast<std::int16_t>(origin_y)};
    for (int r = 0; r < height; ++r) {
      for (int c = 0; c < width; ++c) bitmap_->Data()[r * width + c] = pixel(c, r);
    }
  }
  brelk::LINEAR_BITMAP* get() { return bitmap_; }
  unsigned char at(int c, int r) const { return bitmap_->Data()[r * bitmap_->Width + c]; }
  int width() const { return bitmap_->Width; }
  int height() const { return bitmap_->Height; }

 private:
  std::unique_ptr<std::max_align_t[]> storage_;
  brelk::LINEAR_BITMAP* bitmap_;
};

// Distinct non-zero pixels, with some zeros (transparent) sprinkled in.
inline unsigned char pattern_pixel(int c, int r) {
  const int v = (r * 37 + c * 11 + 5) % 251;
  return (c + 2 * r) % 5 == 0 ? 0 : static_cast<unsigned char>(v + 1);
}

// The four planes, byte index offset * 4 + plane.
class PlaneImage {
 public:
  explicit PlaneImage(const pc::Vga& vga) : bytes_(4 * 65536) {
    for (int p = 0; p < 4; ++p) {
      for (unsigned off = 0; off < 65536; ++off) {
        bytes_[off * 4 + static_cast<unsigned>(p)] = vga.plane_byte(p, static_cast<std::uint16_t>(off));
      }
    }
  }
  std::uint8_t& at(int plane, std::uint16_t offset) { return bytes_[offset * 4u + static_cast<unsigned>(plane)]; }
  // Sets the pixel at unchained screen position (x, y) of the page at page_offset.
  void set_pixel(std::uint16_t page_offset, int x, int y, std::uint8_t value) {
    const int group = x >= 0 ? x / 4 : -((-x + 3) / 4);
    at(x & 3, static_cast<std::uint16_t>(page_offset + y * 80 + group)) = value;
  }
  bool operator==(const PlaneImage&) const = default;

  // The first difference, described, or "" if none.
  std::string first_difference(const PlaneImage& other) const {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
      if (bytes_[i] != other.bytes_[i]) {
        return "plane " + std::to_string(i % 4) + " offset " + std::to_string(i / 4) + ": " +
               std::to_string(bytes_[i]) + " vs " + std::to_string(other.bytes_[i]);
      }
    }
    return "";
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Fills the four planes with a background that no bitmap pixel equals.
inline void fill_planes(pc::Vga& vga, std::uint8_t value) {
  for (int p = 0; p < 4; ++p) {
    for (unsigned off = 0; off < 65536; ++off) vga.set_plane_byte(p, static_cast<std::uint16_t>(off), value);
  }
}

}  // namespace brelk_test
