#include "pc/pic.h"

namespace pc {

int Pic::deliverable() const {
  const std::uint8_t pending = request_ & static_cast<std::uint8_t>(~mask_);
  for (int irq = 0; irq < 8; ++irq) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
    if (in_service_ & bit) return -1;  // this level or a higher one is being serviced
    if (pending & bit) return irq;
  }
  return -1;
}

void Pic::acknowledge(int irq) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
  request_ &= static_cast<std::uint8_t>(~bit);
  in_service_ |= bit;
}

std::uint8_t Pic::read_port(std::uint16_t port) const {
  if (port == 0x21) return mask_;
  return read_in_service_ ? in_service_ : request_;
}

void Pic::write_port(std::uint16_t port, std::uint8_t value) {
  if (port == 0x21) {
    mask_ = value;
    return;
  }
  if ((value & 0x18) == 0x08) {  // OCW3: select the register read at port 20h
    if (value & 0x02) read_in_service_ = (value & 0x01) != 0;
    return;
  }
  if ((value & 0x18) != 0x00) return;  // ICW1: the BIOS set-up is kept as it is
  const int command = value >> 5;      // OCW2
  if (command == 0b001) {              // non-specific EOI: clear the highest in service
    for (int irq = 0; irq < 8; ++irq) {
      const std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
      if (in_service_ & bit) {
        in_service_ &= static_cast<std::uint8_t>(~bit);
        break;
      }
    }
  } else if (command == 0b011) {       // specific EOI
    in_service_ &= static_cast<std::uint8_t>(~(1u << (value & 7)));
  }
}

}  // namespace pc
