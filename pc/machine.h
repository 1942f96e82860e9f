// One PC: the clock, the port bus, the CPU's interrupt state and the devices,
// with the services of its BIOS and DOS. The runtime's free functions (the
// API the game calls, pc/runtime.h) act on the current machine, so a test can
// build a fresh machine, run a piece of the game on it and inspect every device.
//
// Time advances only at safe points: each port access and each BIOS, DOS or
// runtime call costs a small fixed amount of virtual time, delay() exactly its
// duration. At every safe point due events fire in time order and pending
// interrupts are dispatched. Loops that keep polling an unchanged status skip
// straight to the next time it can change, with results identical to spinning.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "pc/cpu.h"
#include "pc/keyboard.h"
#include "pc/pic.h"
#include "pc/pit.h"
#include "pc/registers.h"
#include "pc/rtc.h"
#include "pc/scheduler.h"
#include "pc/speaker.h"
#include "pc/time.h"
#include "pc/vga/vga.h"

namespace pc {

class Bios;
class DosServices;

struct MachineConfig {
  bool has_vga = true;
  DateTime rtc_start{};                // the battery clock's reading at power-on
  std::filesystem::path directory = "."; // the PC's current directory, a host folder
};

// One access on the port bus, as recorded by a trace.
struct PortAccess {
  Nanos at = 0;
  std::uint16_t port = 0;
  std::uint16_t value = 0;
  bool write = false;
  bool word = false;  // a 16-bit write (outpw)
  bool operator==(const PortAccess&) const = default;
};

// Thrown at the program's terminate point to unwind it back to its front end.
// Nothing in the program catches it.
struct ProgramTerminated {
  int exit_code = 0;
  bool exit_processing = true;  // false for an abnormal termination (assertion)
};

// Identifies what a polling call asks, for the polling skip.
enum class PollSource : std::uint8_t { kNone, kPort, kKeyboardStatus };

// State of the program's runtime library (its data segment), per machine so
// that every run starts alike.
struct RuntimeState {
  unsigned long rand_state = 1;  // rand() before any srand() acts as srand(1)
  int pending_scan_code = -1;    // getch(): the second code of a function or cursor key
};

class Machine {
 public:
  explicit Machine(const MachineConfig& config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }

  Cpu& cpu() { return cpu_; }
  Pic& pic() { return pic_; }
  Pit& pit() { return pit_; }
  Vga& vga() { return *vga_; }
  Keyboard& keyboard() { return keyboard_; }
  Speaker& speaker() { return speaker_; }
  Rtc& rtc() { return rtc_; }
  Bios& bios() { return *bios_; }
  DosServices& dos() { return *dos_; }
  Scheduler& scheduler() { return scheduler_; }
  RuntimeState& runtime() { return runtime_; }

  // ---- Time ----
  Nanos now() const { return now_; }
  // A safe point that costs `cost`: the clock advances, due events fire and
  // pending interrupts are dispatched.
  void spend(Nanos cost);
  // Runs virtual time forward to `t` (at least to it: handlers may run past it).
  void advance_to(Nanos t);
  // The processor's hlt: waits until the next event has fired and pending
  // interrupts have been dispatched. With nothing scheduled it would wait
  // forever; the machine then terminates the program with an error.
  void wait_for_interrupt();
  // A polling call (kbhit, int 16h function 01h) whose answer `answer` holds at
  // least until `stable_until`: repeated identical polls let time jump to the
  // next moment anything can change. Also a safe point of cost `cost`.
  void poll(PollSource source, std::uint32_t answer, Nanos stable_until, Nanos cost);

  // ---- Port bus (each access is a safe point of kPortAccessCost) ----
  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t value);
  void out_word(std::uint16_t port, std::uint16_t value);  // low byte to port, high byte to port + 1
  void start_port_trace();
  std::vector<PortAccess> take_port_trace();  // the accesses since start_port_trace; tracing stops

  // ---- Interrupts ----
  // Delivers pending hardware interrupts when the interrupt flag is set.
  void dispatch_interrupts();
  // A software interrupt: BIOS and DOS services by number, others through the vector table.
  void software_interrupt(int number, Registers& regs);

  // ---- Keys from a front end ----
  // Presses `key` with `mods`: a control break is passed to DOS, any other
  // key's keystroke goes into the BIOS buffer (dropped when full).
  void press_key(PcKey key, const Modifiers& mods);
  void control_break();

  // ---- Console streams of the host ----
  void set_output(std::function<void(std::string_view)> standard_output,
                  std::function<void(std::string_view)> standard_error);
  void write_standard_output(std::string_view text);
  void write_standard_error(std::string_view text);

  // ---- Termination ----
  // The one terminate point: exit processing (when asked) runs the program's
  // exit functions and closes its files, then ProgramTerminated is thrown.
  [[noreturn]] void terminate(int exit_code, bool exit_processing);
  void add_exit_function(std::function<void()> fn);

  // Port 61h: bit 0 timer 2 gate, bit 1 speaker data.
  std::uint8_t port61() const { return port61_; }

 private:
  void fire_due_events();
  void update_speaker();
  std::uint8_t read_port(std::uint16_t port);
  void write_port(std::uint16_t port, std::uint8_t value);

  MachineConfig config_;
  Nanos now_ = 0;
  std::uint64_t safe_points_ = 0;

  Scheduler scheduler_;
  Scheduler::SourceId timer_source_ = -1;
  Cpu cpu_;
  Pic pic_;
  Pit pit_;
  std::unique_ptr<Vga> vga_;
  Keyboard keyboard_;
  Speaker speaker_;
  Rtc rtc_;
  std::unique_ptr<Bios> bios_;
  std::unique_ptr<DosServices> dos_;
  std::uint8_t port61_ = 0;
  RuntimeState runtime_;

  // Polling skip: the last poll and the safe point it was made at.
  PollSource poll_source_ = PollSource::kNone;
  std::uint32_t poll_answer_ = 0;
  std::uint64_t poll_safe_point_ = 0;

  bool tracing_ = false;
  std::vector<PortAccess> trace_;

  std::function<void(std::string_view)> standard_output_;
  std::function<void(std::string_view)> standard_error_;
  std::vector<std::function<void()>> exit_functions_;
  bool terminating_ = false;
};

// The machine the runtime's free functions act on.
Machine& current_machine();
bool has_current_machine();

// Makes a machine current for its lifetime (and restores the previous one).
class MachineScope {
 public:
  explicit MachineScope(Machine& machine);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc
