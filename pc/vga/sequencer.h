// The sequencer (ports 3C4h index, 3C5h data): reset, clocking mode, map
// mask, character map select and memory mode.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class Sequencer {
 public:
  static constexpr int kRegisters = 5;
  enum Index : int { kReset = 0, kClockingMode = 1, kMapMask = 2, kCharacterMap = 3, kMemoryMode = 4 };

  std::uint8_t index() const { return index_; }
  void select(std::uint8_t index) { index_ = index; }
  std::uint8_t read_data() const;
  // Writes the selected register; returns true when the frame timing may change.
  bool write_data(std::uint8_t value);

  std::uint8_t reg(int index) const;
  void set(int index, std::uint8_t value);

  std::uint8_t map_mask() const { return regs_[kMapMask] & 0x0F; }
  bool chain4() const { return (regs_[kMemoryMode] & 0x08) != 0; }
  // Memory mode bit 2 clear: even CPU addresses reach planes 0 and 2, odd ones 1 and 3.
  bool odd_even() const { return (regs_[kMemoryMode] & 0x04) == 0; }
  int dots_per_char() const { return (regs_[kClockingMode] & 0x01) ? 8 : 9; }
  bool half_dot_clock() const { return (regs_[kClockingMode] & 0x08) != 0; }

 private:
  std::array<std::uint8_t, kRegisters> regs_{};
  std::uint8_t index_ = 0;
};

}  // namespace pc
