// Module VRSYNC: a timer interrupt just before every vertical retrace.
//
// The VGA raises no interrupt at retrace, so counter 0 of the timer is used
// as a one-shot: RetraceTimerInit measures the frame in timer ticks and arms
// the one-shot to expire 500 ticks before the next retrace. The installed
// handler must, on every interrupt: wait for the start of the vertical
// retrace (WaitVerticalRetraceStart, or through PageFlip), call
// RetraceTimerReinit right then, and acknowledge the interrupt itself by
// writing 20h to port 20h. The previous handler is not called, so the DOS
// clock stands still until RetraceTimerStop puts it right.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

extern std::int16_t RetraceTimerInstalled;  // FALSE at program start
extern InterruptHandler OldSysTimerVect;    // the vector 08h handler before installation
extern std::uint16_t ReinitCount;           // one-shot count loaded for each frame, in ticks

// Margin, in timer ticks, between the interrupt and the retrace it precedes.
inline constexpr std::uint16_t kRetraceLeadTicks = 500;

// Measures the frame, installs TimerProc at vector 08h and starts the one-shot.
void RetraceTimerInit(InterruptHandler TimerProc);
// Re-arms the one-shot; the handler calls it at the start of each retrace.
void RetraceTimerReinit();
// Removes the handler, restores the DOS timer rate and the DOS date and time.
void RetraceTimerStop();

// The measurement's decisions. Each reading is the count of counter 0 one
// frame after it was loaded with 65536 (0): two readings agree when they are
// at most 2 ticks apart (signed 16-bit difference), and the one-shot count is
// the shorter frame, 0 - the larger reading, less the lead.
BOOL RetraceReadingsAgree(std::uint16_t FirstRead, std::uint16_t SecondRead);
std::uint16_t RetraceReinitCountFrom(std::uint16_t FirstRead, std::uint16_t SecondRead);

}  // namespace brelk
