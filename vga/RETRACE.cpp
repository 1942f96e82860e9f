#include "vga/RETRACE.h"

#include "vga/VGA.h"

namespace brelk {

namespace {
constexpr int kVerticalRetrace = 0x08;
constexpr int kDisplayDisabled = 0x01;
}  // namespace

// Each wait is the runtime's port wait: the loop
//   while ((inp(kInputStatus1) & Mask) == Value) {}
// made as one call, so the machine knows it for the loop it is.

void WaitVerticalRetraceStart() {
  wait_port(kInputStatus1, kVerticalRetrace, kVerticalRetrace);  // while in a retrace
  wait_port(kInputStatus1, kVerticalRetrace, 0);                 // until the next one
}

void WaitVerticalRetraceEnd() {
  wait_port(kInputStatus1, kVerticalRetrace, 0);
  wait_port(kInputStatus1, kVerticalRetrace, kVerticalRetrace);
}

void WaitDisplayMode() { wait_port(kInputStatus1, kDisplayDisabled, kDisplayDisabled); }

void WaitRetraceMode() { wait_port(kInputStatus1, kVerticalRetrace, 0); }

std::int16_t VerticalRetraceOccuring() { return (inp(kInputStatus1) & kVerticalRetrace) ? 1 : 0; }

}  // namespace brelk
