// Frame timing of the adapter, derived from the registers only: the dot clock
// (miscellaneous output bits 2-3, halved by clocking mode bit 3), the
// character width (clocking mode bit 0), the CRTC's horizontal total and
// display end, vertical total, display end and retrace with their overflow
// bits. The beam position is computed from absolute time:
// cycles_at(now, dot clock) mod dots per frame; frame line 0 is the first
// displayed line. Input status 1 bit 0 (display disabled: outside the
// displayed lines or past the horizontal display end) and bit 3 (vertical
// retrace) follow from it.
#pragma once

#include <cstdint>

#include "pc/time.h"
#include "pc/vga/crtc.h"
#include "pc/vga/sequencer.h"
#include "pc/vga/vga.h"

namespace pc {

class FrameTiming {
 public:
  static constexpr std::uint8_t kDisplayDisabled = 0x01;
  static constexpr std::uint8_t kVerticalRetrace = 0x08;

  FrameTiming() { derive({}, 2); }
  static FrameTiming from_registers(const Crtc& crtc, const Sequencer& sequencer, std::uint8_t misc_output);

  const VgaTiming& timing() const { return t_; }
  bool operator==(const FrameTiming& other) const;

  // Bits 0 and 3 of input status 1 at `now`. Busy-wait loops read it
  // thousands of times per frame, so the value is cached together with the
  // interval over which it holds.
  std::uint8_t status1(Nanos now) const {
    if (now < status_from_ || now >= status_until_) cache_status(now);
    return status_value_;
  }
  // The earliest time after `now` at which bit 0 or bit 3 changes; kNever
  // if neither ever does with these registers.
  Nanos next_status_change(Nanos now) const {
    if (now < status_from_ || now >= status_until_) cache_status(now);
    return status_until_;
  }
  // The first start of a vertical retrace strictly after `now`; kNever if
  // the retrace start line is beyond the vertical total.
  Nanos next_retrace_start(Nanos now) const;

 private:
  void derive(const VgaTiming& t, int retrace_lines);
  std::uint8_t status_at(std::int64_t line, std::int64_t x) const;
  std::uint8_t status_at_cycle(std::int64_t cycle) const {
    const std::int64_t pos = cycle % dots_per_frame_;
    return status_at(pos / dots_per_line_, pos % dots_per_line_);
  }
  bool in_retrace(std::int64_t line) const;
  Nanos compute_next_status_change(Nanos now) const;
  void cache_status(Nanos now) const {
    status_value_ = status_at_cycle(cycles_at(now, t_.dot_clock_hz));
    status_from_ = now;
    status_until_ = compute_next_status_change(now);
  }

  VgaTiming t_;
  std::int64_t dots_per_line_ = 1;
  std::int64_t dots_per_frame_ = 1;
  std::int64_t display_dots_ = 0;    // horizontal display end in dots
  std::int64_t retrace_lines_ = 0;   // 0: no retrace within the frame

  // Input status 1 holds status_value_ from status_from_ until status_until_.
  mutable Nanos status_from_ = 0;
  mutable Nanos status_until_ = 0;
  mutable std::uint8_t status_value_ = 0;
};

}  // namespace pc
