// The CRT controller (ports 3D4h index, 3D5h data): the 25 registers that
// shape the frame (totals, display end, retrace, overflow bits), the memory
// addressing of the scan-out (start address, offset, maximum scan line,
// underline location, mode control) and the line compare of the split screen.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class Crtc {
 public:
  static constexpr int kRegisters = 25;
  enum Index : int {
    kHorizontalTotal = 0x00,
    kHorizontalDisplayEnd = 0x01,
    kVerticalTotal = 0x06,
    kOverflow = 0x07,
    kPresetRowScan = 0x08,
    kMaxScanLine = 0x09,
    kCursorStart = 0x0A,
    kCursorEnd = 0x0B,
    kStartAddressHigh = 0x0C,
    kStartAddressLow = 0x0D,
    kCursorLocationHigh = 0x0E,
    kCursorLocationLow = 0x0F,
    kVerticalRetraceStart = 0x10,
    kVerticalRetraceEnd = 0x11,
    kVerticalDisplayEnd = 0x12,
    kOffset = 0x13,
    kUnderlineLocation = 0x14,
    kStartVerticalBlank = 0x15,
    kEndVerticalBlank = 0x16,
    kModeControl = 0x17,
    kLineCompare = 0x18,
  };

  std::uint8_t index() const { return index_; }
  void select(std::uint8_t index) { index_ = index; }
  std::uint8_t read_data() const { return reg(index_ & 0x3F); }
  // Writes the selected register as the hardware does: with bit 7 of index
  // 11h set, indices 0-7 are write-protected, except bit 4 of the overflow
  // register (line compare bit 8). Returns the index written, -1 if none.
  int write_data(std::uint8_t value);

  std::uint8_t reg(int index) const;
  void set(int index, std::uint8_t value);  // unprotected (mode tables)

  std::uint16_t start_address() const {
    return static_cast<std::uint16_t>((regs_[kStartAddressHigh] << 8) | regs_[kStartAddressLow]);
  }
  int offset() const { return regs_[kOffset]; }
  int max_scan_line() const { return regs_[kMaxScanLine] & 0x1F; }
  bool double_scan() const { return (regs_[kMaxScanLine] & 0x80) != 0; }
  bool doubleword_mode() const { return (regs_[kUnderlineLocation] & 0x40) != 0; }
  bool byte_mode() const { return (regs_[kModeControl] & 0x40) != 0; }
  int line_compare() const {
    return regs_[kLineCompare] | ((regs_[kOverflow] & 0x10) << 4) | ((regs_[kMaxScanLine] & 0x40) << 3);
  }

  // Whether a write to `index` can change the frame timing.
  static bool affects_timing(int index);

 private:
  std::array<std::uint8_t, kRegisters> regs_{};
  std::uint8_t index_ = 0;
};

}  // namespace pc
