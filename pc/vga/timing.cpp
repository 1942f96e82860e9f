#include "pc/vga/timing.h"

#include <algorithm>

namespace pc {

FrameTiming FrameTiming::from_registers(const Crtc& crtc, const Sequencer& sequencer, std::uint8_t misc_output) {
  VgaTiming t;
  // Clock select 1 (and the reserved 3) is the 28 MHz crystal, 0 (and the
  // external 2) the 25 MHz one.
  t.dot_clock_hz = ((misc_output >> 2) & 1) ? kVgaDotClock28Hz : kVgaDotClock25Hz;
  if (sequencer.half_dot_clock()) t.dot_clock_hz /= 2;
  t.dots_per_char = sequencer.dots_per_char();
  t.chars_per_line = crtc.reg(Crtc::kHorizontalTotal) + 5;
  t.display_chars = crtc.reg(Crtc::kHorizontalDisplayEnd) + 1;

  const int overflow = crtc.reg(Crtc::kOverflow);
  t.lines_per_frame = (crtc.reg(Crtc::kVerticalTotal) | ((overflow & 0x01) << 8) | ((overflow & 0x20) << 4)) + 2;
  t.display_lines =
      (crtc.reg(Crtc::kVerticalDisplayEnd) | ((overflow & 0x02) << 7) | ((overflow & 0x40) << 3)) + 1;
  t.retrace_start_line =
      crtc.reg(Crtc::kVerticalRetraceStart) | ((overflow & 0x04) << 6) | ((overflow & 0x80) << 2);
  // The retrace ends at the first line after its start whose low four bits
  // equal the retrace end register's; the line counter restarts at 0 after
  // the vertical total.
  const int end_bits = crtc.reg(Crtc::kVerticalRetraceEnd) & 0x0F;
  int length = 0;  // no retrace when the counter never reaches its start
  if (t.retrace_start_line < t.lines_per_frame) {
    length = (end_bits - t.retrace_start_line) & 0x0F;
    if (length == 0) length = 16;
    if (t.retrace_start_line + length >= t.lines_per_frame) {
      length = t.lines_per_frame - t.retrace_start_line + end_bits;
    }
    t.retrace_end_line = (t.retrace_start_line + length) % t.lines_per_frame;
  } else {
    t.retrace_end_line = t.retrace_start_line;
  }

  FrameTiming f;
  f.derive(t, length);
  return f;
}

void FrameTiming::derive(const VgaTiming& t, int retrace_lines) {
  t_ = t;
  dots_per_line_ = std::max<std::int64_t>(1, t.dots_per_line());
  dots_per_frame_ = dots_per_line_ * std::max(1, t.lines_per_frame);
  display_dots_ = static_cast<std::int64_t>(t.display_chars) * t.dots_per_char;
  retrace_lines_ = retrace_lines;
}

bool FrameTiming::operator==(const FrameTiming& o) const {
  return t_.dot_clock_hz == o.t_.dot_clock_hz && t_.dots_per_char == o.t_.dots_per_char &&
         t_.chars_per_line == o.t_.chars_per_line && t_.display_chars == o.t_.display_chars &&
         t_.lines_per_frame == o.t_.lines_per_frame && t_.display_lines == o.t_.display_lines &&
         t_.retrace_start_line == o.t_.retrace_start_line && retrace_lines_ == o.retrace_lines_;
}

bool FrameTiming::in_retrace(std::int64_t line) const {
  if (retrace_lines_ == 0) return false;
  const std::int64_t start = t_.retrace_start_line;
  const std::int64_t end = start + retrace_lines_;
  if (end <= t_.lines_per_frame) return line >= start && line < end;
  return line >= start || line < end - t_.lines_per_frame;
}

std::uint8_t FrameTiming::status_at(std::int64_t line, std::int64_t x) const {
  std::uint8_t s = 0;
  if (line >= t_.display_lines || x >= display_dots_) s |= kDisplayDisabled;
  if (in_retrace(line)) s |= kVerticalRetrace;
  return s;
}

Nanos FrameTiming::compute_next_status_change(Nanos now) const {
  const std::int64_t cycle = cycles_at(now, t_.dot_clock_hz);
  const std::int64_t pos = cycle % dots_per_frame_;
  std::int64_t base = cycle - pos;
  std::int64_t line = pos / dots_per_line_;
  std::int64_t x = pos % dots_per_line_;
  const std::uint8_t current = status_at(line, x);
  const std::int64_t total = t_.lines_per_frame;
  const bool horizontal_blank = display_dots_ < dots_per_line_;
  const std::int64_t retrace_end = (t_.retrace_start_line + retrace_lines_) % total;

  // Walk the boundaries where the status can change (the horizontal display
  // end of a displayed line, line starts) until it does. Outside the
  // displayed lines, or with no horizontal blanking, only the lines where
  // the display ends, the retrace starts or ends, or the frame restarts can
  // change it: a handful of steps per frame.
  for (int step = 0; step < 64; ++step) {
    const bool displayed_line = line < t_.display_lines;
    if (displayed_line && horizontal_blank && x < display_dots_) {
      x = display_dots_;
    } else {
      std::int64_t next = total;
      if (displayed_line && horizontal_blank) {
        next = line + 1;
      } else {
        auto consider = [&](std::int64_t l) {
          if (l > line && l < next) next = l;
        };
        consider(t_.display_lines);
        if (retrace_lines_ > 0) {
          consider(t_.retrace_start_line);
          consider(retrace_end);
        }
      }
      x = 0;
      line = next;
      if (line >= total) {
        line = 0;
        base += dots_per_frame_;
      }
    }
    if (status_at(line, x) != current) return time_of_cycle(base + line * dots_per_line_ + x, t_.dot_clock_hz);
  }
  return kNever;
}

Nanos FrameTiming::next_retrace_start(Nanos now) const {
  if (retrace_lines_ == 0) return kNever;
  const std::int64_t cycle = cycles_at(now, t_.dot_clock_hz);
  const std::int64_t pos = cycle % dots_per_frame_;
  const std::int64_t start = static_cast<std::int64_t>(t_.retrace_start_line) * dots_per_line_;
  const std::int64_t target = cycle - pos + (pos < start ? start : start + dots_per_frame_);
  return time_of_cycle(target, t_.dot_clock_hz);
}

}  // namespace pc
