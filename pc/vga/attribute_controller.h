// The attribute controller (port 3C0h index/data through one flip-flop,
// 3C1h data read): the 16 palette registers that turn a text attribute's
// colour into a DAC index, mode control, overscan, plane enable, panning and
// colour select. Reading input status 1 (3DAh) resets the flip-flop.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class AttributeController {
 public:
  static constexpr int kRegisters = 21;
  enum Index : int {
    kModeControl = 0x10,
    kOverscan = 0x11,
    kPlaneEnable = 0x12,
    kHorizontalPanning = 0x13,
    kColourSelect = 0x14,
  };

  // A write to 3C0h: an index (bits 0-4, bit 5 palette address source) or
  // data, alternately.
  void write(std::uint8_t value);
  std::uint8_t read_index() const { return static_cast<std::uint8_t>(index_ | (palette_source_ ? 0x20 : 0)); }
  std::uint8_t read_data() const { return reg(index_); }
  void reset_flip_flop() { data_next_ = false; }

  std::uint8_t reg(int index) const;
  void set(int index, std::uint8_t value);
  void set_palette_source(bool on) { palette_source_ = on; }
  // Bit 5 of the index clear: the CPU owns the palette and the screen shows
  // the overscan colour.
  bool palette_source() const { return palette_source_; }

  bool graphics_mode() const { return (regs_[kModeControl] & 0x01) != 0; }
  bool eight_bit_colour() const { return (regs_[kModeControl] & 0x40) != 0; }
  bool blink_enabled() const { return (regs_[kModeControl] & 0x08) != 0; }
  // The DAC index of a 4-bit colour: its palette register, with bits 4-5
  // from colour select when mode control bit 7 says so and bits 6-7 always.
  std::uint8_t dac_index(int colour) const;

 private:
  std::array<std::uint8_t, kRegisters> regs_{};
  std::uint8_t index_ = 0;
  bool palette_source_ = true;
  bool data_next_ = false;
};

}  // namespace pc
