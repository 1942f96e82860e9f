// Module TIMER: the 8253/8254 interval timer (control port 43h, counter n at
// 40h + n), the timer interrupt (vector 08h, IRQ 0) and the DOS clock.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

// The access bits (5-4) of a timer control word: 0 latch, 1 low byte, 2 high
// byte, 3 low then high byte.
#define GET_RWL(Mode) (((Mode) >> 4) & 0x3)

namespace brelk {

// Writes the control word Mode to port 43h and Count to the counter it
// selects, as its access bits say, with interrupts disabled; the caller's
// interrupt state is restored.
void ProgramTimer(unsigned char Mode, std::uint16_t Count);
// The current count of counter Timer (programmed with access mode 3).
std::uint16_t ReadTimerCount(std::int16_t Timer);
// Programs counter 0 with Mode (its select bits cleared) and Count, then
// installs Address at vector 08h; returns the handler that was there.
InterruptHandler HookAndProgramSysTimer(InterruptHandler Address, unsigned char Mode, std::uint16_t Count);
// Counter 0 back to the DOS rate: mode 3, count 65536 (about 18.2 Hz).
void RestoreSysTimer();
// Reinstalls Address at vector 08h, then restores the DOS rate.
void UnhookAndRestoreSysTimer(InterruptHandler Address);
// The value of a two-digit packed BCD byte.
std::int16_t BCD2Bin(unsigned char Arg);
// Sets the DOS date and time from the real-time clock (0 hundredths).
void RestoreDOSTime();

}  // namespace brelk
