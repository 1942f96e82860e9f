// Video memory: 256 KiB as four planes of 64 KiB, stored as [offset][plane]
// so that byte index = offset * 4 + plane. In chain-4 the CPU address a
// reaches plane (a & 3) at plane offset (a >> 2), which is byte index a: the
// 320x200 screen of mode 13h is then a plain linear byte array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

class VideoMemory {
 public:
  static constexpr int kPlanes = 4;
  static constexpr std::size_t kPlaneSize = 65536;

  std::uint8_t get(int plane, std::uint16_t offset) const { return bytes_[index(plane, offset)]; }
  void set(int plane, std::uint16_t offset, std::uint8_t value) { bytes_[index(plane, offset)] = value; }
  // The four planes' bytes at one offset, plane 0 first.
  const std::uint8_t* at(std::uint16_t offset) const { return &bytes_[static_cast<std::size_t>(offset) * kPlanes]; }
  std::uint8_t* at(std::uint16_t offset) { return &bytes_[static_cast<std::size_t>(offset) * kPlanes]; }

  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }
  void clear() { bytes_.fill(0); }

 private:
  static std::size_t index(int plane, std::uint16_t offset) {
    return static_cast<std::size_t>(offset) * kPlanes + static_cast<std::size_t>(plane & 3);
  }
  std::array<std::uint8_t, kPlanes * kPlaneSize> bytes_{};
};

}  // namespace pc
