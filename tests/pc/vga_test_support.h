// Shared set-up of the adapter tests: a fresh machine and the two mode
// programmings the game relies on, made through the port bus.
#pragma once

#include <cstdint>
#include <utility>

#include "pc/machine.h"

namespace vga_test {

inline void select_mode13h(pc::Machine& m) { m.vga().load_mode_registers(0x13); }

// The unchained 320x240 mode as the game sets it: mode 13h registers, then
// memory mode, dot clock, CRTC protection off and the CRTC pairs in order.
inline void select_mode_x(pc::Machine& m) {
  select_mode13h(m);
  m.out(0x3C4, 0x04);
  m.out(0x3C5, 0x06);
  m.out(0x3C4, 0x00);
  m.out(0x3C5, 0x01);
  m.out(0x3C2, 0xE3);
  m.out(0x3C4, 0x00);
  m.out(0x3C5, 0x03);
  m.out(0x3D4, 0x11);
  const std::uint8_t v = m.in(0x3D5);
  m.out(0x3D5, static_cast<std::uint8_t>(v & 0x7F));
  constexpr std::pair<std::uint8_t, std::uint8_t> kPairs[] = {
      {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x41}, {0x10, 0xEA}, {0x11, 0xAC},
      {0x12, 0xDF}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
  };
  for (auto [index, value] : kPairs) {
    m.out(0x3D4, index);
    m.out(0x3D5, value);
  }
  m.out(0x3C4, 0x02);
  m.out(0x3C5, 0x0F);
}

inline void crtc_write(pc::Machine& m, std::uint8_t index, std::uint8_t value) {
  m.out(0x3D4, index);
  m.out(0x3D5, value);
}

inline void set_start(pc::Machine& m, std::uint16_t start) {
  crtc_write(m, 0x0C, static_cast<std::uint8_t>(start >> 8));
  crtc_write(m, 0x0D, static_cast<std::uint8_t>(start & 0xFF));
}

}  // namespace vga_test
