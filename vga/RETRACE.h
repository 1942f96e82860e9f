// Module RETRACE: busy waits on the VGA's input status register 1 (port
// 3DAh: bit 3 vertical retrace, bit 0 display disabled). No time-outs.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// Returns at the beginning of a vertical retrace, never part-way through one.
void WaitVerticalRetraceStart();
// Returns at the end of a vertical retrace.
void WaitVerticalRetraceEnd();
// Returns while the display is active (neither horizontal nor vertical blanking).
void WaitDisplayMode();
// Returns during a vertical retrace; at once if one is in progress.
void WaitRetraceMode();
// 1 if a vertical retrace is in progress at the moment of the read, else 0.
std::int16_t VerticalRetraceOccuring();

}  // namespace brelk
