#include "vga/RETRACE.h"

namespace brelk {

namespace {
constexpr std::uint16_t kInputStatus1 = 0x3DA;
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
