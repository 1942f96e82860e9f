// The runtime's machine-level functions: ports, software interrupts, vectors,
// video memory, timing, the speaker, the heap, random numbers and leaving.
#include <cstdlib>
#include <string>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace dos {

using pc::current_machine;

int int86(int intno, REGS* in, REGS* out) {
  pc::Registers regs;
  regs.ax = in->x.ax;
  regs.bx = in->x.bx;
  regs.cx = in->x.cx;
  regs.dx = in->x.dx;
  regs.si = in->x.si;
  regs.di = in->x.di;
  regs.carry = in->x.cflag != 0;
  current_machine().software_interrupt(intno, regs);
  out->x.ax = regs.ax;
  out->x.bx = regs.bx;
  out->x.cx = regs.cx;
  out->x.dx = regs.dx;
  out->x.si = regs.si;
  out->x.di = regs.di;
  out->x.cflag = regs.carry ? 1 : 0;
  // The flags word: carry is bit 0, zero bit 6.
  out->x.flags = static_cast<unsigned short>((in->x.flags & ~0x41u) | (regs.carry ? 0x01u : 0u) |
                                             (regs.zero ? 0x40u : 0u));
  return out->x.ax;
}

int inp(unsigned port) { return current_machine().in(static_cast<std::uint16_t>(port)); }

int wait_port(unsigned port, int mask, int value) {
  return current_machine().wait_port(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(mask),
                                     static_cast<std::uint8_t>(value));
}

int outp(unsigned port, int value) {
  current_machine().out(static_cast<std::uint16_t>(port), static_cast<std::uint8_t>(value));
  return value & 0xFF;
}

unsigned outpw(unsigned port, unsigned value) {
  current_machine().out_word(static_cast<std::uint16_t>(port), static_cast<std::uint16_t>(value));
  return value & 0xFFFF;
}

void disable() { current_machine().cpu().set_interrupt_flag(false); }

void enable() {
  pc::Machine& m = current_machine();
  m.cpu().set_interrupt_flag(true);
  m.dispatch_interrupts();
}

InterruptHandler getvect(int intno) {
  pc::Machine& m = current_machine();
  m.spend(pc::kServiceCallCost);
  return m.cpu().vector(intno);
}

void setvect(int intno, InterruptHandler handler) {
  pc::Machine& m = current_machine();
  m.cpu().set_vector(intno, handler);
  m.spend(pc::kServiceCallCost);
}

void halt() { current_machine().wait_for_interrupt(); }

unsigned char* MK_FP(unsigned segment, unsigned offset) {
  if (segment != 0xA000) return nullptr;  // no other segment is reachable through a plain pointer
  pc::Vga& vga = current_machine().vga();
  // The pointer is the chain-4 linear view: in any other organisation a
  // write through it would land in another plane and offset than the
  // adapter would put it, so the program stops here instead.
  static const char kAssertModule[] = "MK_FP";
  DOS_ASSERT(vga.chain4() && "a pointer to A000h needs chain-4 addressing (mode 13h)");
  return vga.linear_view() + (offset & 0xFFFF);
}

unsigned char peekb(unsigned segment, unsigned offset) {
  pc::Vga& vga = current_machine().vga();
  const auto off = static_cast<std::uint16_t>(offset);
  if (segment == 0xA000) return vga.read_memory(off);
  if (segment == 0xB800) return vga.read_text(off);
  return 0xFF;
}

void pokeb(unsigned segment, unsigned offset, unsigned char value) {
  pc::Vga& vga = current_machine().vga();
  const auto off = static_cast<std::uint16_t>(offset);
  if (segment == 0xA000) vga.write_memory(off, value);
  if (segment == 0xB800) vga.write_text(off, value);
}

void delay(unsigned milliseconds) {
  pc::Machine& m = current_machine();
  m.advance_to(m.now() + static_cast<pc::Nanos>(milliseconds) * pc::kNanosPerMilli);
}

void sound(unsigned frequency_hz) {
  if (frequency_hz == 0) return;
  const unsigned divisor = static_cast<unsigned>(pc::kPitClockHz / frequency_hz);
  outp(0x43, 0xB6);  // counter 2, low then high byte, square wave
  outp(0x42, static_cast<int>(divisor & 0xFF));
  outp(0x42, static_cast<int>((divisor >> 8) & 0xFF));
  outp(0x61, inp(0x61) | 0x03);
}

void nosound() { outp(0x61, inp(0x61) & 0xFC); }

void* farmalloc(unsigned long bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void farfree(void* block) { std::free(block); }
void* malloc(unsigned bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void free(void* block) { std::free(block); }

// The generator of the ISO C standard's example, so that runs replay exactly.
int rand() {
  unsigned long& state = current_machine().runtime().rand_state;
  state = (state * 1103515245UL + 12345UL) & 0xFFFFFFFFUL;
  return static_cast<int>((state / 65536UL) % 32768UL);
}

void srand(unsigned seed) { current_machine().runtime().rand_state = seed; }

void exit(int status) { current_machine().terminate(status, true); }

int atexit(void (*fn)()) {
  current_machine().add_exit_function(fn);
  return 0;
}

void assertion_failed(const char* expression, const char* module, int line) {
  pc::Machine& m = current_machine();
  m.write_standard_error("Assertion failed: " + std::string(expression) + ", file " + module + ", line " +
                         std::to_string(line) + "\n");
  m.write_standard_error("Abnormal program termination\n");
  m.terminate(3, false);
}

}  // namespace dos
