/*
 * Stores the attribute registers, splits one stream of port bytes into index and data, and
 * resolves 4-bit colours against the stored palette.
 */
#include "pc/vga/attribute_controller.h"

namespace pc {

std::uint8_t AttributeController::reg(int index) const {
  return (index >= 0 && index < kRegisters) ? regs_[static_cast<std::size_t>(index)] : 0x00;
}

void AttributeController::set(int index, std::uint8_t value) {
  if (index >= 0 && index < kRegisters) regs_[static_cast<std::size_t>(index)] = value;
}

void AttributeController::write(std::uint8_t value) {
  if (!data_next_) {
    // Five bits can select 0 to 31, but set() drops data for 21 and up; the flip-flop still
    // advances.
    index_ = value & 0x1F;
    palette_source_ = (value & 0x20) != 0;
  } else {
    set(index_, value);
  }
  data_next_ = !data_next_;
}

std::uint8_t AttributeController::dac_index(int colour) const {
  const std::uint8_t select = regs_[kColourSelect];
  std::uint8_t v = regs_[static_cast<std::size_t>(colour & 0x0F)] & 0x3F;
  // Palette value 0x3A with colour select 0x05 gives 0x1A here and 0x5A on return; with bit 7
  // clear it returns 0x7A.
  if (regs_[kModeControl] & 0x80) v = static_cast<std::uint8_t>((v & 0x0F) | ((select & 0x03) << 4));
  return static_cast<std::uint8_t>(v | ((select & 0x0C) << 4));
}

}  // namespace pc
