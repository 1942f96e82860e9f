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
#include "pc/vga/status1_cache.h"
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
  // interval over which it holds (see Status1Cache).
  std::uint8_t status1(Nanos now) const {
    if (!cache_.lookup(now)) cache_status(now);
    return cache_.value;
  }
  // The earliest time after `now` at which bit 0 or bit 3 changes; kNever
  // if neither ever does with these registers.
  Nanos next_status_change(Nanos now) const {
    if (!cache_.lookup(now)) cache_status(now);
    return cache_.until;
  }
  // The cache itself, for the adapter's inline reads of input status 1.
  Status1Cache& status1_cache() const { return cache_; }
  // The first start of a vertical retrace strictly after `now`; kNever if
  // the retrace start line is beyond the vertical total.
  Nanos next_retrace_start(Nanos now) const;
  // The first time after `now` at which bit 3 (vertical retrace) changes;
  // kNever if it never does.
  Nanos next_retrace_edge(Nanos now) const;
  // The first end of the active display strictly after `now`: the start of
  // line display_lines (or of the next frame, when every line is displayed).
  Nanos next_frame_end(Nanos now) const;

 private:
  void derive(const VgaTiming& t, int retrace_lines);
  std::uint8_t status_at(std::int64_t line, std::int64_t x) const;
  bool in_retrace(std::int64_t line) const { return cache_.in_retrace(line); }
  void cache_status(Nanos now) const;
  // Sets the cache's until to the change at cycle anchor + d, frame position (line, x).
  void set_next_change(std::int64_t d, std::int64_t line, std::int64_t x) const;
  // The generic search for the next change from frame position (line, x)
  // of the anchored frame, whose status is `current`: sets the cache's until.
  void search_next_change(std::int64_t line, std::int64_t x, std::uint8_t current) const;

  // The dot clock's cycle count at `now` (cycles_at), with the frame anchor
  // moved to the frame that contains it. Within the anchored frame this is
  // 64-bit arithmetic only.
  std::int64_t cycle_at(Nanos now) const;
  // time_of_cycle(anchor_cycle_ + d): 64-bit arithmetic for d within a few frames.
  Nanos time_in_frame(std::int64_t d) const;
  void set_anchor(std::int64_t frame_cycle) const;

  VgaTiming t_;
  std::int64_t hz_ = kVgaDotClock25Hz;
  std::int64_t dots_per_line_ = 1;
  std::int64_t dots_per_frame_ = 1;
  std::int64_t display_dots_ = 0;    // horizontal display end in dots
  std::int64_t retrace_lines_ = 0;   // 0: no retrace within the frame
  bool horizontal_blank_ = false;    // display_dots_ < dots_per_line_

  // Input status 1 and the state for stepping it along the lines.
  mutable Status1Cache cache_;

  // The frame anchor: the first cycle of a frame (a multiple of
  // dots_per_frame_) and the time it completes, with the exact remainders
  // that turn cycles into times and back without 128-bit division:
  //   anchor_cycle_ * 1e9 = anchor_q_ * hz + anchor_r_,     0 <= anchor_r_ < hz
  //   anchor_time_ * hz = anchor_cycle_ * 1e9 + anchor_rm_,  0 <= anchor_rm_ < hz
  // anchor_time_ == kNever: no anchor yet.
  mutable std::int64_t anchor_cycle_ = 0;
  mutable Nanos anchor_time_ = kNever;
  mutable std::int64_t anchor_q_ = 0;
  mutable std::int64_t anchor_r_ = 0;
  mutable std::int64_t anchor_rm_ = 0;
};

}  // namespace pc
