// The runtime's pushf/cli and popf pair, for code that must keep its
// caller's interrupt state (it may run inside an interrupt handler).
#include "pc/machine.h"
#include "pc/runtime.h"

namespace dos {

namespace {
constexpr unsigned kInterruptFlag = 0x0200;  // IF, bit 9 of the flags register
constexpr unsigned kReservedFlags = 0x0002;  // bit 1 always reads as 1
}  // namespace

unsigned save_flags_disable() {
  pc::Cpu& cpu = pc::current_machine().cpu();
  const unsigned flags = kReservedFlags | (cpu.interrupts_enabled() ? kInterruptFlag : 0u);
  cpu.set_interrupt_flag(false);
  return flags;
}

void restore_flags(unsigned flags) {
  pc::Machine& m = pc::current_machine();
  const bool enabled = (flags & kInterruptFlag) != 0;
  m.cpu().set_interrupt_flag(enabled);
  // As after sti: interrupts that became pending meanwhile are taken at once.
  if (enabled) m.dispatch_interrupts();
}

}  // namespace dos
