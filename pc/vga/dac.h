// The DAC (ports 3C6h pixel mask, 3C7h read index / state, 3C8h write index,
// 3C9h data): 256 entries of 6-bit red, green and blue. Writes and reads each
// keep their own index and their own r, g, b step; the index advances after
// blue. A written entry changes when its third value arrives.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class Dac {
 public:
  using Entry = std::array<std::uint8_t, 3>;

  void set_write_index(std::uint8_t index);
  void set_read_index(std::uint8_t index);
  void write_data(std::uint8_t value) {
    value &= 0x3F;
    if (write_step_ < 2) {
      pending_[write_step_++] = value;
      return;
    }
    // Byte by byte: each load then reads exactly one earlier store.
    Entry& e = entries_[write_index_];
    e[0] = pending_[0];
    e[1] = pending_[1];
    e[2] = value;
    ++write_index_;  // wraps at 256
    write_step_ = 0;
  }
  std::uint8_t read_data();
  std::uint8_t write_index() const { return write_index_; }
  // 3C7h read: 00h after a write index was set, 03h after a read index.
  std::uint8_t state() const { return reading_ ? 0x03 : 0x00; }
  std::uint8_t pixel_mask() const { return mask_; }
  void set_pixel_mask(std::uint8_t mask) { mask_ = mask; }

  const Entry& entry(int index) const { return entries_[static_cast<std::size_t>(index & 0xFF)]; }
  void set_entry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);
  // The 8-bit 0x00RRGGBB colour of an entry: each 6-bit v as (v << 2) | (v >> 4).
  std::uint32_t rgb(int index) const;

 private:
  std::array<Entry, 256> entries_{};
  Entry pending_{};
  std::uint8_t write_index_ = 0;
  std::uint8_t write_step_ = 0;
  std::uint8_t read_index_ = 0;
  std::uint8_t read_step_ = 0;
  std::uint8_t mask_ = 0xFF;
  bool reading_ = false;
};

}  // namespace pc
