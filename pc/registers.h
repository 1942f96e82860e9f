// The register values a software interrupt takes and returns (int86).
#pragma once

#include <cstdint>

namespace pc {

struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
  bool carry = false;
  bool zero = false;  // the zero flag, as int 16h function 01h and int 21h function 06h return it

  static std::uint8_t high(std::uint16_t r) { return static_cast<std::uint8_t>(r >> 8); }
  static std::uint8_t low(std::uint16_t r) { return static_cast<std::uint8_t>(r); }
  static std::uint16_t pair(std::uint8_t high_byte, std::uint8_t low_byte) {
    return static_cast<std::uint16_t>(high_byte << 8 | low_byte);
  }
  std::uint8_t ah() const { return high(ax); }
  std::uint8_t al() const { return low(ax); }
  std::uint8_t bh() const { return high(bx); }
  std::uint8_t bl() const { return low(bx); }
  std::uint8_t ch() const { return high(cx); }
  std::uint8_t cl() const { return low(cx); }
  std::uint8_t dh() const { return high(dx); }
  std::uint8_t dl() const { return low(dx); }
};

}  // namespace pc
