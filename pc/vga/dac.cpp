/*
 * Steps through the colour table one component at a time, with separate read and write positions,
 * and widens entries to 8-bit RGB.
 */
#include "pc/vga/dac.h"

namespace pc {

void Dac::set_write_index(std::uint8_t index) {
  write_index_ = index;
  // Abandons a half-written colour: its pending bytes are overwritten before they can reach
  // entries_.
  write_step_ = 0;
  reading_ = false;
}

void Dac::set_read_index(std::uint8_t index) {
  read_index_ = index;
  read_step_ = 0;
  reading_ = true;
}

std::uint8_t Dac::read_data() {
  const std::uint8_t v = entries_[read_index_][read_step_];
  if (++read_step_ == 3) {
    // The 8-bit index wraps from 255 to 0, keeping the lookup in range.
    ++read_index_;
    read_step_ = 0;
  }
  return v;
}

void Dac::set_entry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  entries_[static_cast<std::size_t>(index & 0xFF)] = {static_cast<std::uint8_t>(r & 0x3F),
                                                        static_cast<std::uint8_t>(g & 0x3F),
                                                        static_cast<std::uint8_t>(b & 0x3F)};
}

std::uint32_t Dac::rgb(int index) const {
  const Entry& e = entry(index);
  // Repeating the top two bits at the bottom reaches full scale: 0x3F becomes 0xFF, 0x20 becomes
  // 0x82.
  auto to8 = [](std::uint8_t v) { return static_cast<std::uint32_t>((v << 2) | (v >> 4)); };
  return (to8(e[0]) << 16) | (to8(e[1]) << 8) | to8(e[2]);
}

}  // namespace pc
