#include "pc/vga/graphics_controller.h"

#include <bit>
#include <cstring>

namespace pc {

namespace {

// Where a CPU address lands: the plane offset and the planes it may reach.
struct Target {
  std::uint16_t offset;
  unsigned planes;  // bit p: plane p
};

Target target_of(const Sequencer& sequencer, std::uint16_t address) {
  if (sequencer.chain4()) {
    // Chain-4: the low two address bits choose the plane.
    return {static_cast<std::uint16_t>(address >> 2), 1u << (address & 3)};
  }
  if (sequencer.odd_even()) {
    // Odd/even: bit 0 chooses planes 0/2 or 1/3; the plane offset is the
    // address halved, the same cells the text buffer at B800h uses.
    return {static_cast<std::uint16_t>(address >> 1), (address & 1) ? 0x0Au : 0x05u};
  }
  return {address, 0x0Fu};
}

std::uint8_t expand(unsigned bit) { return bit ? 0xFF : 0x00; }

static_assert(std::endian::native == std::endian::little, "cells are read as little-endian words");

// For each combination of planes, the bytes of a [offset][plane] cell they
// cover, as one little-endian word (plane 0 in the low byte).
constexpr std::array<std::uint32_t, 16> kPlaneBytes = [] {
  std::array<std::uint32_t, 16> masks{};
  for (unsigned planes = 0; planes < 16; ++planes) {
    for (unsigned p = 0; p < 4; ++p) {
      if ((planes >> p) & 1) masks[planes] |= 0xFFu << (8 * p);
    }
  }
  return masks;
}();

std::uint8_t rotate_right(std::uint8_t v, int count) {
  count &= 7;
  if (count == 0) return v;
  return static_cast<std::uint8_t>((v >> count) | (v << (8 - count)));
}

}  // namespace

std::uint8_t GraphicsController::reg(int index) const {
  return (index >= 0 && index < kRegisters) ? regs_[static_cast<std::size_t>(index)] : 0xFF;
}

void GraphicsController::set(int index, std::uint8_t value) {
  if (index >= 0 && index < kRegisters) regs_[static_cast<std::size_t>(index)] = value;
  update_plain_write();
}

void GraphicsController::update_plain_write() {
  plain_write_ = write_mode() == 0 && (regs_[kEnableSetReset] & 0x0F) == 0 && regs_[kDataRotate] == 0 &&
                 regs_[kBitMask] == 0xFF;
}

std::uint8_t GraphicsController::cpu_read(VideoMemory& memory, const Sequencer& sequencer, std::uint16_t address) {
  const Target t = target_of(sequencer, address);
  const std::uint8_t* cell = memory.at(t.offset);
  std::memcpy(latches_.data(), cell, 4);

  if (read_mode() == 1) {
    // Colour compare: a bit is set where every plane that matters matches.
    const std::uint8_t compare = regs_[kColourCompare];
    const std::uint8_t care = regs_[kColourDontCare];
    std::uint8_t differs = 0;
    for (int p = 0; p < 4; ++p) {
      if (!((care >> p) & 1)) continue;
      differs |= static_cast<std::uint8_t>(latches_[static_cast<std::size_t>(p)] ^ expand((compare >> p) & 1));
    }
    return static_cast<std::uint8_t>(~differs);
  }
  int plane;
  if (sequencer.chain4()) {
    plane = address & 3;
  } else if (sequencer.odd_even()) {
    plane = (regs_[kReadMapSelect] & 2) | (address & 1);
  } else {
    plane = regs_[kReadMapSelect] & 3;
  }
  return latches_[static_cast<std::size_t>(plane)];
}

MemoryPath GraphicsController::memory_path(VideoMemory& memory, const Sequencer& sequencer) {
  MemoryPath path;
  path.cells = memory.data();
  path.latches = latches_.data();
  if (sequencer.chain4() || sequencer.odd_even()) return path;  // planar addressing only
  if (write_mode() == 1) {
    path.write_kind = MemoryPath::Write::kLatchCopy;
  } else if (plain_write_) {
    path.write_kind = MemoryPath::Write::kCpuByte;
  }
  path.write_bytes = kPlaneBytes[sequencer.map_mask()];
  path.plain_read = read_mode() == 0;
  path.read_plane = static_cast<std::uint8_t>(regs_[kReadMapSelect] & 3);
  return path;
}

void GraphicsController::cpu_write(VideoMemory& memory, const Sequencer& sequencer, std::uint16_t address,
                                   std::uint8_t value) {
  const Target t = target_of(sequencer, address);
  const unsigned planes = t.planes & sequencer.map_mask();
  if (planes == 0) return;
  std::uint8_t* cell = memory.at(t.offset);
  const int mode = write_mode();
  if (plain_write_ || mode == 1) {
    // A plain write or a latch copy (write mode 1): the quick path's store,
    // into the planes this address reaches.
    MemoryPath::store_plain(cell, mode == 1, latches_.data(), value, kPlaneBytes[planes]);
    return;
  }

  const std::uint8_t set_reset = regs_[kSetReset];
  const std::uint8_t enable_set_reset = regs_[kEnableSetReset];
  const int rotate = regs_[kDataRotate] & 7;
  const int function = (regs_[kDataRotate] >> 3) & 3;
  std::uint8_t bit_mask = regs_[kBitMask];
  const std::uint8_t rotated = rotate_right(value, rotate);
  if (mode == 3) bit_mask = static_cast<std::uint8_t>(bit_mask & rotated);

  for (int p = 0; p < 4; ++p) {
    if (!((planes >> p) & 1)) continue;
    std::uint8_t v;
    switch (mode) {
      case 0: v = ((enable_set_reset >> p) & 1) ? expand((set_reset >> p) & 1) : rotated; break;
      case 2: v = expand((value >> p) & 1); break;
      default: v = expand((set_reset >> p) & 1); break;  // write mode 3
    }
    const std::uint8_t latch = latches_[static_cast<std::size_t>(p)];
    switch (function) {
      case 1: v = static_cast<std::uint8_t>(v & latch); break;
      case 2: v = static_cast<std::uint8_t>(v | latch); break;
      case 3: v = static_cast<std::uint8_t>(v ^ latch); break;
      default: break;
    }
    cell[p] = static_cast<std::uint8_t>((v & bit_mask) | (latch & ~bit_mask));
  }
}

}  // namespace pc
