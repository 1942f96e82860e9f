// The adapter's state, shared by the files that implement class Vga: the
// register blocks, the memory, the cached frame timing and the start address
// latched at vertical retrace.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/time.h"
#include "pc/vga/attribute_controller.h"
#include "pc/vga/crtc.h"
#include "pc/vga/dac.h"
#include "pc/vga/graphics_controller.h"
#include "pc/vga/sequencer.h"
#include "pc/vga/timing.h"
#include "pc/vga/vga.h"
#include "pc/vga/video_memory.h"

namespace pc {

struct Vga::State {
  VideoMemory memory;
  Sequencer sequencer;
  GraphicsController graphics;
  Crtc crtc;
  AttributeController attribute;
  Dac dac;
  std::uint8_t misc_output = 0;
  FrameTiming timing;  // derived from the registers, recomputed when they change
  std::function<void()> timing_changed;  // Vga::set_timing_listener

  // The CRTC takes the start address at the start of vertical retrace: the
  // value written stays pending until the first retrace start after it.
  std::uint16_t shown_start = 0;
  std::uint16_t pending_start = 0;
  bool start_pending = false;
  Nanos pending_at = kNever;  // when the pending value takes effect

  std::uint16_t start_at(Nanos now) const { return start_pending && pending_at <= now ? pending_start : shown_start; }
  void settle_start(Nanos now) {
    shown_start = start_at(now);
    if (start_pending && pending_at <= now) start_pending = false;
  }
  // Out of line: kept out of the port decoding's hot paths.
  [[gnu::noinline]] void start_written(Nanos now) {
    settle_start(now);
    start_pending = true;
    pending_start = crtc.start_address();
    pending_at = timing.next_retrace_start(now);
  }
  // New timing from the registers; a pending start address then waits for
  // the first retrace start of the new timing.
  [[gnu::noinline]] void update_timing(Nanos now) {
    FrameTiming next = FrameTiming::from_registers(crtc, sequencer, misc_output);
    if (next == timing) return;
    settle_start(now);
    timing = next;
    if (start_pending) pending_at = timing.next_retrace_start(now);
    if (timing_changed) timing_changed();
  }
};

}  // namespace pc
