/*
 * Programs the interval timer, hooks its interrupt and sets the DOS clock from the real-time
 * clock. Counter programming goes through ProgramTimer, which picks the data port and byte order
 * from the control word. The handler returned by HookAndProgramSysTimer must be kept and passed to
 * UnhookAndRestoreSysTimer. DOS time advances with the timer interrupt, so RestoreDOSTime can
 * correct it after the rate was changed.
 */
#include "vga/TIMER.h"

namespace brelk {

static const char kAssertModule[] = "TIMER";

namespace {
constexpr std::uint16_t kTimerControl = 0x43;
constexpr std::uint16_t kTimerData0 = 0x40;
constexpr int kTimerVector = 0x08;
constexpr int kClockService = 0x1A;
constexpr int kDosService = 0x21;
}  // namespace

void ProgramTimer(unsigned char Mode, std::uint16_t Count) {
  const int Timer = (Mode >> 6) & 0x3;
  const int Bytes = GET_RWL(Mode);
  // Only counters 0..2 have data ports; 3 would give 40h + 3 = 43h, the control port itself.
  DOS_ASSERT(Timer != 0x3);

  // The control word and the count reach the chip back to back.
  const unsigned Flags = save_flags_disable();
  outp(kTimerControl, Mode);
  const std::uint16_t DataPort = static_cast<std::uint16_t>(kTimerData0 + Timer);
  switch (Bytes) {
    case 3:
      outp(DataPort, Count & 0xFF);
      outp(DataPort, Count >> 8);
      break;
    case 1:
      outp(DataPort, Count & 0xFF);
      break;
    case 2:
      outp(DataPort, Count >> 8);
      break;
    default:
      // Restore the interrupt state first: the assertion ends the program.
      restore_flags(Flags);
      DOS_ASSERT(Bytes != 0x0);
      break;
  }
  restore_flags(Flags);
}

std::uint16_t ReadTimerCount(std::int16_t Timer) {
  const std::uint16_t DataPort = static_cast<std::uint16_t>(kTimerData0 + Timer);
  // Access bits 0 make this a latch command. The chip holds the count until both bytes are read,
  // low first, so they belong to the same moment even as counting goes on.
  outp(kTimerControl, Timer << 6);  // latch the count
  const unsigned Low = static_cast<unsigned>(inp(DataPort));
  const unsigned High = static_cast<unsigned>(inp(DataPort));
  return static_cast<std::uint16_t>(High * 256 + Low);
}

InterruptHandler HookAndProgramSysTimer(InterruptHandler Address, unsigned char Mode, std::uint16_t Count) {
  Mode &= 0x3F;  // counter 0, whatever was asked
  DOS_ASSERT(GET_RWL(Mode) != 0);
  const InterruptHandler OldHandler = getvect(kTimerVector);
  ProgramTimer(Mode, Count);
  // A tick arriving before this line still goes to the old handler.
  setvect(kTimerVector, Address);
  return OldHandler;
}

// 36h selects counter 0, low then high byte, mode 3; the chip takes a count of 0 as 65536.
void RestoreSysTimer() { ProgramTimer(0x36, 0); }

void UnhookAndRestoreSysTimer(InterruptHandler Address) {
  setvect(kTimerVector, Address);
  RestoreSysTimer();
}

// 59h gives 5 * 10 + 9 = 59.
std::int16_t BCD2Bin(unsigned char Arg) { return static_cast<std::int16_t>(((Arg >> 4) & 0x0F) * 10 + (Arg & 0x0F)); }

void RestoreDOSTime() {
  REGS DateRegs;
  DateRegs.x = {};
  DateRegs.h.ah = 0x04;  // read the real-time clock's date
  int86(kClockService, &DateRegs, &DateRegs);

  REGS TimeRegs;
  TimeRegs.x = {};
  TimeRegs.h.ah = 0x02;  // read the real-time clock's time
  int86(kClockService, &TimeRegs, &TimeRegs);

  REGS Regs;
  Regs.x = {};
  Regs.h.ah = 0x2B;  // DOS set date
  // The BIOS returns century and year as separate BCD bytes, while DOS wants one binary year: 19h
  // and 95h become 19 * 100 + 95 = 1995.
  Regs.x.cx = static_cast<unsigned short>(BCD2Bin(DateRegs.h.ch) * 100 + BCD2Bin(DateRegs.h.cl));
  Regs.h.dh = static_cast<unsigned char>(BCD2Bin(DateRegs.h.dh));
  Regs.h.dl = static_cast<unsigned char>(BCD2Bin(DateRegs.h.dl));
  int86(kDosService, &Regs, &Regs);

  // The date call left its results in Regs, so it is cleared before reuse.
  Regs.x = {};
  Regs.h.ah = 0x2D;  // DOS set time
  Regs.h.ch = static_cast<unsigned char>(BCD2Bin(TimeRegs.h.ch));
  Regs.h.cl = static_cast<unsigned char>(BCD2Bin(TimeRegs.h.cl));
  Regs.h.dh = static_cast<unsigned char>(BCD2Bin(TimeRegs.h.dh));
  Regs.h.dl = 0;  // hundredths
  int86(kDosService, &Regs, &Regs);
}

}  // namespace brelk
