/*
 * Keeps the CRTC registers: set() stores directly, while write_data() applies the write protection
 * and returns an index suited to affects_timing().
 */
#include "pc/vga/crtc.h"

namespace pc {

std::uint8_t Crtc::reg(int index) const {
  return (index >= 0 && index < kRegisters) ? regs_[static_cast<std::size_t>(index)] : 0xFF;
}

void Crtc::set(int index, std::uint8_t value) {
  if (index >= 0 && index < kRegisters) regs_[static_cast<std::size_t>(index)] = value;
}

int Crtc::write_data(std::uint8_t value) {
  const int i = index_ & 0x3F;
  if (i >= kRegisters) return -1;
  const bool protect = (regs_[kVerticalRetraceEnd] & 0x80) != 0;
  // The protect bit itself lives in index 0x11, above this range, so a program can still clear it.
  if (protect && i <= kOverflow) {
    // With 0x1F stored, writing 0x00 leaves 0x0F: only bit 4 follows the new value.
    if (i != kOverflow) return -1;
    // Line compare bit 8 stays writable under protection.
    value = static_cast<std::uint8_t>((regs_[kOverflow] & ~0x10) | (value & 0x10));
  }
  regs_[static_cast<std::size_t>(i)] = value;
  return i;
}

bool Crtc::affects_timing(int index) {
  switch (index) {
    case kHorizontalTotal:
    case kHorizontalDisplayEnd:
    case kVerticalTotal:
    case kOverflow:
    case kVerticalRetraceStart:
    case kVerticalRetraceEnd:
    case kVerticalDisplayEnd:
      return true;
    // The -1 of a refused write lands here too.
    default:
      return false;
  }
}

}  // namespace pc
