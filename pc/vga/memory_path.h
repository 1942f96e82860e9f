// The CPU's path to video memory in the unchained (planar) organisation, as
// the sequencer and graphics controller registers set it up. Drawing code in
// the unchained modes makes thousands of accesses a frame and nearly all of
// them are plain: a write of the CPU byte into the planes the map mask
// enables, a latch copy (write mode 1), a read that loads the latches and
// returns one plane. The adapter works these out again whenever one of the
// registers involved changes, so such an access is a few instructions; every
// other combination takes the graphics controller's general path.
#pragma once

#include <cstdint>
#include <cstring>

namespace pc {

struct MemoryPath {
  enum class Write : std::uint8_t {
    kGeneral,    // through GraphicsController::cpu_write
    kCpuByte,    // the CPU byte into the enabled planes
    kLatchCopy,  // the four latches into the enabled planes
  };
  Write write_kind = Write::kGeneral;
  bool plain_read = false;  // read mode 0, planar addressing: load the latches, return read_plane
  std::uint8_t read_plane = 0;
  std::uint32_t write_bytes = 0;  // the enabled planes' bytes of a cell, as a little-endian word
  std::uint8_t* cells = nullptr;  // video memory, [offset][plane]
  std::uint8_t* latches = nullptr;

  static std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  // The two writes drawing code uses, on the four planes' bytes of a cell at
  // once: a plain write stores the CPU byte, a latch copy the four latches,
  // into the bytes of the enabled planes (`enabled`). The graphics
  // controller's general path makes them through this too.
  static void store_plain(std::uint8_t* cell, bool latch_copy, const std::uint8_t* latches, std::uint8_t value,
                          std::uint32_t enabled) {
    const std::uint32_t source = latch_copy ? load(latches) : value * 0x01010101u;
    const std::uint32_t stored = (load(cell) & ~enabled) | (source & enabled);
    std::memcpy(cell, &stored, 4);
  }

  // False when the access needs the general path.
  bool write(std::uint16_t offset, std::uint8_t value) const {
    if (write_kind == Write::kGeneral) return false;
    store_plain(cells + static_cast<std::size_t>(offset) * 4, write_kind == Write::kLatchCopy, latches, value,
                write_bytes);
    return true;
  }
  bool read(std::uint16_t offset, std::uint8_t& value) const {
    if (!plain_read) return false;
    std::memcpy(latches, cells + static_cast<std::size_t>(offset) * 4, 4);
    value = latches[read_plane];
    return true;
  }
};

}  // namespace pc
