// The graphics controller (ports 3CEh index, 3CFh data) and the four latches:
// the path of every CPU access to the A000h window. Reads load the latches
// from all four planes; writes combine the CPU byte, set/reset, the latches
// and the bit mask according to the write mode, into the planes the
// sequencer's map mask enables.
#pragma once

#include <array>
#include <cstdint>

#include "pc/vga/memory_path.h"
#include "pc/vga/sequencer.h"
#include "pc/vga/video_memory.h"

namespace pc {

class GraphicsController {
 public:
  static constexpr int kRegisters = 9;
  enum Index : int {
    kSetReset = 0,
    kEnableSetReset = 1,
    kColourCompare = 2,
    kDataRotate = 3,
    kReadMapSelect = 4,
    kMode = 5,
    kMisc = 6,
    kColourDontCare = 7,
    kBitMask = 8,
  };

  std::uint8_t index() const { return index_; }
  void select(std::uint8_t index) { index_ = index; }
  std::uint8_t read_data() const { return reg(index_ & 0x0F); }
  void write_data(std::uint8_t value) { set(index_ & 0x0F, value); }

  std::uint8_t reg(int index) const;
  void set(int index, std::uint8_t value);

  int write_mode() const { return regs_[kMode] & 0x03; }
  int read_mode() const { return (regs_[kMode] >> 3) & 0x01; }
  // Misc bit 0: graphics (set) or alphanumeric (clear) memory addressing.
  bool graphics_mode() const { return (regs_[kMisc] & 0x01) != 0; }

  const std::array<std::uint8_t, 4>& latches() const { return latches_; }

  // One CPU byte access to the A000h window at `address`.
  std::uint8_t cpu_read(VideoMemory& memory, const Sequencer& sequencer, std::uint16_t address);
  void cpu_write(VideoMemory& memory, const Sequencer& sequencer, std::uint16_t address, std::uint8_t value);
  // The quick path of those accesses under the current registers (of this
  // controller and the sequencer); valid until either changes.
  MemoryPath memory_path(VideoMemory& memory, const Sequencer& sequencer);

 private:
  void update_plain_write();

  std::array<std::uint8_t, kRegisters> regs_{};
  std::array<std::uint8_t, 4> latches_{};
  std::uint8_t index_ = 0;
  // Whether a write mode 0 write simply stores the CPU byte: no set/reset,
  // rotation, logical function or bit mask. Drawing code nearly always runs
  // so, and the write path is the hot path of every frame.
  bool plain_write_ = false;
};

}  // namespace pc
