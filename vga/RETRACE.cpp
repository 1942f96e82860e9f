#include "vga/RETRACE.h"

#include "vga/VGA.h"

namespace brelk {

namespace {
constexpr int kVerticalRetrace = 0x08;
constexpr int kDisplayDisabled = 0x01;
}  // namespace

void WaitVerticalRetraceStart() {
  while (inp(kInputStatus1) & kVerticalRetrace) {
  }
  while (!(inp(kInputStatus1) & kVerticalRetrace)) {
  }
}

void WaitVerticalRetraceEnd() {
  while (!(inp(kInputStatus1) & kVerticalRetrace)) {
  }
  while (inp(kInputStatus1) & kVerticalRetrace) {
  }
}

void WaitDisplayMode() {
  while (inp(kInputStatus1) & kDisplayDisabled) {
  }
}

void WaitRetraceMode() {
  while (!(inp(kInputStatus1) & kVerticalRetrace)) {
  }
}

std::int16_t VerticalRetraceOccuring() { return (inp(kInputStatus1) & kVerticalRetrace) ? 1 : 0; }

}  // namespace brelk
