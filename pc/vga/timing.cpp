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
  hz_ = t.dot_clock_hz;
  dots_per_line_ = std::max<std::int64_t>(1, t.dots_per_line());
  dots_per_frame_ = dots_per_line_ * std::max(1, t.lines_per_frame);
  display_dots_ = static_cast<std::int64_t>(t.display_chars) * t.dots_per_char;
  retrace_lines_ = retrace_lines;
  horizontal_blank_ = display_dots_ < dots_per_line_;
  anchor_time_ = kNever;
  Status1Cache c;  // nothing known yet
  c.hz = hz_;
  if (horizontal_blank_) {
    const std::int64_t steps[2] = {display_dots_, dots_per_line_ - display_dots_};
    for (int i = 0; i < 2; ++i) {
      c.step_q[i] = steps[i] * kNanosPerSecond / hz_;
      c.step_r[i] = steps[i] * kNanosPerSecond % hz_;
    }
  }
  c.last_stepped_line = std::min(t.display_lines, t.lines_per_frame) - 1;
  c.retrace_start = t.retrace_start_line;
  c.retrace_lines = retrace_lines;
  c.lines_per_frame = t.lines_per_frame;
  cache_ = c;
}

bool FrameTiming::operator==(const FrameTiming& o) const {
  return t_.dot_clock_hz == o.t_.dot_clock_hz && t_.dots_per_char == o.t_.dots_per_char &&
         t_.chars_per_line == o.t_.chars_per_line && t_.display_chars == o.t_.display_chars &&
         t_.lines_per_frame == o.t_.lines_per_frame && t_.display_lines == o.t_.display_lines &&
         t_.retrace_start_line == o.t_.retrace_start_line && retrace_lines_ == o.retrace_lines_;
}

std::uint8_t FrameTiming::status_at(std::int64_t line, std::int64_t x) const {
  std::uint8_t s = 0;
  if (line >= t_.display_lines || x >= display_dots_) s |= kDisplayDisabled;
  if (in_retrace(line)) s |= kVerticalRetrace;
  return s;
}

namespace {
// Within this distance of the anchor, (now - anchor) * hz stays far below 2^63.
constexpr Nanos kAnchorSpan = kNanosPerSecond;
// Cycle offsets from the anchor for which d * 1e9 stays below 2^63.
constexpr std::int64_t kMaxCycleOffset = std::int64_t{1} << 32;
}  // namespace

void FrameTiming::set_anchor(std::int64_t frame_cycle) const {
  const __int128 num = static_cast<__int128>(frame_cycle) * kNanosPerSecond;
  anchor_cycle_ = frame_cycle;
  anchor_q_ = static_cast<std::int64_t>(num / hz_);
  anchor_r_ = static_cast<std::int64_t>(num - static_cast<__int128>(anchor_q_) * hz_);
  anchor_time_ = anchor_q_ + (anchor_r_ != 0 ? 1 : 0);  // time_of_cycle(frame_cycle)
  anchor_rm_ = static_cast<std::int64_t>(static_cast<__int128>(anchor_time_) * hz_ - num);
}

std::int64_t FrameTiming::cycle_at(Nanos now) const {
  if (now < 0) now = 0;  // before power-on the beam is where it starts
  if (now >= anchor_time_ && now - anchor_time_ < kAnchorSpan) {
    // cycles_at(now) = anchor + floor((anchor_rm_ + (now - anchor_time_) * hz) / 1e9)
    const std::int64_t d = (anchor_rm_ + (now - anchor_time_) * hz_) / kNanosPerSecond;
    if (d < dots_per_frame_) return anchor_cycle_ + d;
    const std::int64_t cycle = anchor_cycle_ + d;
    if (d < 2 * dots_per_frame_) {
      set_anchor(anchor_cycle_ + dots_per_frame_);  // the next frame: once per frame
      return cycle;
    }
  }
  const std::int64_t cycle = cycles_at(now, hz_);
  set_anchor(cycle - cycle % dots_per_frame_);
  return cycle;
}

Nanos FrameTiming::time_in_frame(std::int64_t d) const {
  // time_of_cycle(anchor + d) = anchor_q_ + ceil((anchor_r_ + d * 1e9) / hz)
  if (d >= 0 && d < kMaxCycleOffset) return anchor_q_ + (anchor_r_ + d * kNanosPerSecond + hz_ - 1) / hz_;
  return time_of_cycle(anchor_cycle_ + d, hz_);
}

void FrameTiming::set_next_change(std::int64_t d, std::int64_t line, std::int64_t x) const {
  Status1Cache& c = cache_;
  c.cursor_phase = -1;
  if (d >= 0 && d < kMaxCycleOffset) {
    // (anchor + d) * 1e9 = (anchor_q_ + q) * hz + r
    const std::int64_t num = anchor_r_ + d * kNanosPerSecond;
    c.follow_q = anchor_q_ + num / hz_;
    c.follow_r = num % hz_;
    c.until = c.follow_q + (c.follow_r != 0 ? 1 : 0);
    c.cursor_line = line;
    c.cursor_value = status_at(line, x);
    c.stop_line = std::min(c.last_stepped_line, c.retrace_run_end(line));
    if (horizontal_blank_ && line < t_.display_lines) {
      if (x == 0) {
        c.cursor_phase = 0;
      } else if (x == display_dots_ && line < c.stop_line) {
        c.cursor_phase = 1;
      }
    }
    if (c.cursor_phase >= 0) c.advance_follow(c.cursor_phase);  // from the change at until
  } else {
    c.until = time_of_cycle(anchor_cycle_ + d, hz_);
  }
}

void FrameTiming::cache_status(Nanos now) const {
  const std::int64_t pos = cycle_at(now) - anchor_cycle_;
  const std::int64_t line = pos / dots_per_line_;
  const std::int64_t x = pos - line * dots_per_line_;
  const std::uint8_t current = status_at(line, x);
  cache_.value = current;
  cache_.from = now;
  // On a displayed line with horizontal blanking the status changes at the
  // horizontal display end and again at the start of the next line, as
  // long as that line is displayed too.
  if (horizontal_blank_ && line < t_.display_lines) {
    if (x < display_dots_) {
      set_next_change(line * dots_per_line_ + display_dots_, line, display_dots_);
      return;
    }
    if (line < cache_.last_stepped_line) {
      set_next_change((line + 1) * dots_per_line_, line + 1, 0);
      return;
    }
  }
  search_next_change(line, x, current);
}

void FrameTiming::search_next_change(std::int64_t line, std::int64_t x, std::uint8_t current) const {
  std::int64_t base = 0;  // the frame of (line, x), from the anchor
  const std::int64_t total = t_.lines_per_frame;
  const std::int64_t retrace_end = (t_.retrace_start_line + retrace_lines_) % total;

  // Walk the boundaries where the status can change (the horizontal display
  // end of a displayed line, line starts) until it does. Outside the
  // displayed lines, or with no horizontal blanking, only the lines where
  // the display ends, the retrace starts or ends, or the frame restarts can
  // change it: a handful of steps per frame.
  for (int step = 0; step < 64; ++step) {
    const bool displayed_line = line < t_.display_lines;
    if (displayed_line && horizontal_blank_ && x < display_dots_) {
      x = display_dots_;
    } else {
      std::int64_t next = total;
      if (displayed_line && horizontal_blank_) {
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
    if (status_at(line, x) != current) {
      set_next_change(base + line * dots_per_line_ + x, line, x);
      return;
    }
  }
  cache_.cursor_phase = -1;
  cache_.until = kNever;
}

Nanos FrameTiming::next_retrace_start(Nanos now) const {
  if (retrace_lines_ == 0) return kNever;
  const std::int64_t pos = cycle_at(now) - anchor_cycle_;
  const std::int64_t start = static_cast<std::int64_t>(t_.retrace_start_line) * dots_per_line_;
  return time_in_frame(pos < start ? start : start + dots_per_frame_);
}

Nanos FrameTiming::next_retrace_edge(Nanos now) const {
  if (retrace_lines_ == 0) return kNever;
  const std::int64_t pos = cycle_at(now) - anchor_cycle_;
  const std::int64_t start = static_cast<std::int64_t>(t_.retrace_start_line) * dots_per_line_;
  const std::int64_t length = retrace_lines_ * dots_per_line_;
  if (!in_retrace(pos / dots_per_line_)) return time_in_frame(pos < start ? start : start + dots_per_frame_);
  // In the retrace: its end, in this frame or, for a retrace that began in
  // the frame before and runs on into this one, counted from that frame.
  return time_in_frame(pos >= start ? start + length : start + length - dots_per_frame_);
}

Nanos FrameTiming::next_frame_end(Nanos now) const {
  const std::int64_t pos = cycle_at(now) - anchor_cycle_;
  const std::int64_t end = std::min<std::int64_t>(t_.display_lines, t_.lines_per_frame) * dots_per_line_;
  return time_in_frame(pos < end ? end : end + dots_per_frame_);
}

}  // namespace pc
