// Input status 1 (bits 0 and 3) as the adapter last worked it out, with the
// interval over which it holds and what is needed to move on to the next
// interval along a displayed line without any division. Retrace-wait loops
// read the port about twice per change of the value, so this is the whole
// of their common path: FrameTiming fills it, Vga reads it inline.
#pragma once

#include <cstdint>

#include "pc/time.h"

namespace pc {

struct Status1Cache {
  static constexpr std::uint8_t kDisplayDisabled = 0x01;
  static constexpr std::uint8_t kVerticalRetrace = 0x08;

  // The status holds `value` from `from` until `until`.
  Nanos from = 0;
  Nanos until = 0;
  std::uint8_t value = 0;

  // The change at `until`, for stepping along the displayed lines: its line
  // and the status from it on. cursor_phase 0: it is a line start (the change
  // after it is that line's display end); 1: a display end followed by a
  // line of the run (the change after it is that line's start); -1: neither.
  // The run: displayed lines up to stop_line, all in the retrace or none.
  // With phase 0 or 1 the change after it is at follow_until, cycle c with
  // c * 1e9 = follow_q * hz + follow_r.
  int cursor_phase = -1;
  std::uint8_t cursor_value = 0;
  std::int64_t cursor_line = 0;
  Nanos follow_until = 0;
  std::int64_t follow_q = 0;
  std::int64_t follow_r = 0;

  std::int64_t stop_line = 0;  // the last line of the run the cursor steps along

  // Constants of the timing. d * 1e9 = step_q * hz + step_r for the
  // distances d of the phases: from a line start to its display end, and
  // from there to the next line start.
  std::int64_t hz = kVgaDotClock25Hz;
  std::int64_t step_q[2] = {0, 0};
  std::int64_t step_r[2] = {0, 0};
  std::int64_t last_stepped_line = 0;  // the last displayed line
  std::int64_t retrace_start = 0;
  std::int64_t retrace_lines = 0;  // 0: no retrace within the frame
  std::int64_t lines_per_frame = 1;

  bool in_retrace(std::int64_t line) const {
    if (retrace_lines == 0) return false;
    const std::int64_t end = retrace_start + retrace_lines;
    if (end <= lines_per_frame) return line >= retrace_start && line < end;
    return line >= retrace_start || line < end - lines_per_frame;
  }

  // The last line of the run of lines from `line` on that are all in the
  // retrace or all outside it (within the frame).
  std::int64_t retrace_run_end(std::int64_t line) const {
    if (retrace_lines == 0) return lines_per_frame - 1;
    const std::int64_t end = retrace_start + retrace_lines;
    if (end <= lines_per_frame) {
      if (line < retrace_start) return retrace_start - 1;
      return line < end ? end - 1 : lines_per_frame - 1;
    }
    const std::int64_t wrapped_end = end - lines_per_frame;  // the retrace goes on into the next frame
    if (line >= retrace_start) return lines_per_frame - 1;
    return line < wrapped_end ? wrapped_end - 1 : retrace_start - 1;
  }

  // True when the status at `now` is known here (value and until then hold
  // it), moving on by one interval if `now` is in the next one.
  bool lookup(Nanos now) {
    if (now >= from && now < until) [[likely]] return true;
    return step(now);
  }

  // Along a displayed line the changes come at two fixed distances in turn,
  // so the one after the next is found with additions only; it is kept
  // ready, and a read after the change just moves along.
  bool step(Nanos now) {
    const int phase = cursor_phase;
    if (phase < 0 || now < until || now >= follow_until) return false;
    value = cursor_value;
    from = now;
    until = follow_until;
    // The following change becomes the next one. Bit 0 flips at each;
    // bit 3 stays as it is up to stop_line.
    cursor_value ^= kDisplayDisabled;
    int next_phase = 0;
    if (phase == 0) {
      next_phase = cursor_line < stop_line ? 1 : -1;
    } else {
      ++cursor_line;
    }
    cursor_phase = next_phase;
    advance_follow(next_phase & 1);  // unused when the phase is -1
    return true;
  }

  // follow_* moved on by the step of `phase`; without branches, as the
  // carry is as likely as not.
  void advance_follow(int phase) {
    std::int64_t r = follow_r + step_r[phase];
    const std::int64_t carry = r >= hz ? 1 : 0;
    r -= carry * hz;
    follow_q += step_q[phase] + carry;
    follow_r = r;
    follow_until = follow_q + (r != 0 ? 1 : 0);  // time_of_cycle: the ceiling
  }
};

}  // namespace pc
