// The processor's interrupt state: the interrupt flag (cli/sti) and the table
// of 256 interrupt vectors. Handlers are plain functions, as a DOS program's
// `void interrupt handler()` is; they are called by the machine at safe points.
#pragma once

#include <array>

namespace pc {

using InterruptHandler = void (*)();

class Cpu {
 public:
  bool interrupts_enabled() const { return interrupt_flag_; }
  void set_interrupt_flag(bool enabled) { interrupt_flag_ = enabled; }

  InterruptHandler vector(int number) const { return vectors_[static_cast<unsigned>(number) & 0xFF]; }
  void set_vector(int number, InterruptHandler handler) {
    vectors_[static_cast<unsigned>(number) & 0xFF] = handler;
  }

 private:
  bool interrupt_flag_ = true;  // DOS hands a program control with interrupts on
  std::array<InterruptHandler, 256> vectors_{};
};

}  // namespace pc
