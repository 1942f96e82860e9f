/*
 * Routes data port accesses to the selected register through bounds-checked accessors.
 */
#include "pc/vga/sequencer.h"

namespace pc {

std::uint8_t Sequencer::reg(int index) const {
  return (index >= 0 && index < kRegisters) ? regs_[static_cast<std::size_t>(index)] : 0xFF;
}

void Sequencer::set(int index, std::uint8_t value) {
  if (index >= 0 && index < kRegisters) regs_[static_cast<std::size_t>(index)] = value;
}

std::uint8_t Sequencer::read_data() const { return reg(index_ & 0x07); }

bool Sequencer::write_data(std::uint8_t value) {
  // The index wraps at eight: 9 writes register 1, while 5 to 7 pass the mask but are dropped by
  // set().
  const int i = index_ & 0x07;
  set(i, value);
  return i == kClockingMode;
}

}  // namespace pc
