// The 8259 programmable interrupt controller, as the PC's BIOS leaves it:
// IRQ 0..7 on vectors 08h..0Fh, fixed priority (IRQ 0 highest), a mask
// register at port 21h and the non-specific end of interrupt (20h to port 20h).
#pragma once

#include <cstdint>

namespace pc {

class Pic {
 public:
  static constexpr int kVectorBase = 0x08;

  void raise(int irq) { request_ |= static_cast<std::uint8_t>(1u << irq); }

  // The highest-priority request that may be serviced now (unmasked and not
  // blocked by an equal or higher in-service level), or -1.
  int deliverable() const;

  // The CPU takes the interrupt: the request becomes in service.
  void acknowledge(int irq);

  std::uint8_t read_port(std::uint16_t port) const;
  void write_port(std::uint16_t port, std::uint8_t value);

  std::uint8_t request_bits() const { return request_; }
  std::uint8_t in_service_bits() const { return in_service_; }
  std::uint8_t mask_bits() const { return mask_; }

 private:
  std::uint8_t request_ = 0;
  std::uint8_t in_service_ = 0;
  std::uint8_t mask_ = 0;
  bool read_in_service_ = false;  // OCW3 register-read select
};

}  // namespace pc
