#include "vga/VRSYNC.h"

#include "vga/RETRACE.h"
#include "vga/TIMER.h"

namespace brelk {

static const char kAssertModule[] = "VRSYNC";

std::int16_t RetraceTimerInstalled = FALSE;
InterruptHandler OldSysTimerVect = NULL;
std::uint16_t ReinitCount = 0;

namespace {
constexpr unsigned char kOneShot = 0x30;   // counter 0, low then high byte, mode 0, binary
constexpr std::uint16_t kPicCommand = 0x20;
constexpr int kEndOfInterrupt = 0x20;      // non-specific EOI
}  // namespace

BOOL RetraceReadingsAgree(std::uint16_t FirstRead, std::uint16_t SecondRead) {
  const std::int16_t Delta = static_cast<std::int16_t>(SecondRead - FirstRead);
  return (-2 <= Delta && Delta <= 2) ? TRUE : FALSE;
}

std::uint16_t RetraceReinitCountFrom(std::uint16_t FirstRead, std::uint16_t SecondRead) {
  const std::uint16_t FirstFrame = static_cast<std::uint16_t>(0 - FirstRead);
  const std::uint16_t SecondFrame = static_cast<std::uint16_t>(0 - SecondRead);
  const std::uint16_t Frame = FirstFrame < SecondFrame ? FirstFrame : SecondFrame;
  return static_cast<std::uint16_t>(Frame - kRetraceLeadTicks);
}

void RetraceTimerInit(InterruptHandler TimerProc) {
  DOS_ASSERT(RetraceTimerInstalled == FALSE);

  // Count one frame twice, from the start of a retrace to the start of the
  // next, until the two counts agree. A count of 65536 cannot run out within
  // the two frames between loads, so no timer interrupt comes meanwhile.
  std::uint16_t FirstRead;
  std::uint16_t SecondRead;
  do {
    WaitVerticalRetraceStart();
    ProgramTimer(kOneShot, 0);
    WaitVerticalRetraceStart();
    FirstRead = ReadTimerCount(0);
    WaitVerticalRetraceStart();
    ProgramTimer(kOneShot, 0);
    WaitVerticalRetraceStart();
    SecondRead = ReadTimerCount(0);
  } while (!RetraceReadingsAgree(FirstRead, SecondRead));

  ReinitCount = RetraceReinitCountFrom(FirstRead, SecondRead);

  WaitVerticalRetraceStart();
  OldSysTimerVect = HookAndProgramSysTimer(TimerProc, kOneShot, ReinitCount);
  outp(kPicCommand, kEndOfInterrupt);
  RetraceTimerInstalled = TRUE;
}

void RetraceTimerReinit() {
  DOS_ASSERT(RetraceTimerInstalled == TRUE);
  ProgramTimer(kOneShot, ReinitCount);
}

void RetraceTimerStop() {
  DOS_ASSERT(RetraceTimerInstalled == TRUE);
  UnhookAndRestoreSysTimer(OldSysTimerVect);
  RestoreDOSTime();
  RetraceTimerInstalled = FALSE;
}

}  // namespace brelk
