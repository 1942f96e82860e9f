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
enum class PollSource : std::uint8_t { kPort = 1, kKeyboardStatus = 2 };

// State of the program's runtime library (its data segment), per machine so
// that every run starts alike.
struct RuntimeState {
  unsigned long rand_state = 1;  // rand() before any srand() acts as srand(1)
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
  // The processor's hlt: waits until an interrupt has been serviced or a key
  // has been pressed (the keyboard's interrupt); the front end's own events
  // in between do not wake it, so a halted program runs alike in every front
  // end. With nothing left that could wake it, the machine terminates the
  // program with an error.
  void wait_for_interrupt();
  // The keyboard interrupt's pause: with interrupts enabled (the handler's
  // sti), time runs on from event to event while the keyboard's pause flag
  // is set, as the BIOS's handler loops until the next key press clears it.
  // Interrupts are serviced and the front end's events fire (the key that
  // ends the pause among them); the interrupted program runs no further
  // until it ends. Long stretches go through the idle hook, as for hlt.
  // With nothing left that could end it, the machine terminates the program
  // with an error.
  void wait_while_paused();
  // A polling call (kbhit, int 16h function 01h) whose answer `answer` holds at
  // least until `stable_until`: repeated identical polls let time jump to the
  // next moment anything can change. Also a safe point of cost `cost`.
  //
  // The polling skip's rule: a poll repeats the one before it when it asks
  // the same question (input status 1, the key status) and gets the same
  // answer, with no other safe point between the two (no other port access,
  // service or runtime call). Only the sequence of the program's runtime
  // operations decides it, so every build of a program runs the same
  // timeline. A repeated poll lets the clock jump by a whole number of polls
  // to the last one before the answer can change or an event is due: what a
  // loop spinning on the poll would have seen, at the same times.
  void poll(PollSource source, std::uint32_t answer, Nanos stable_until, Nanos cost);

  // The loop `while ((in(port) & mask) == value) {}` as one operation, the
  // explicit wait of the retrace waits: the value of the read that ended it.
  // As a loop it needs no repeat to be recognised: on input status 1 every
  // read that keeps it going lets the clock jump by whole reads to the last
  // one before the bits `mask` can change or an event is due, the reads
  // of the loop and their times as spinning makes them. Other ports are
  // read one by one. No poll after the wait repeats its last read, so a
  // wait that finds its condition at once costs one read, like the loop.
  std::uint8_t wait_port(std::uint16_t port, std::uint8_t mask, std::uint8_t value);

  // ---- Pacing ----
  // A real-time front end's hook, called whenever the program is idle (a
  // polling loop that the skip fast-forwards, hlt, delay) and the clock is
  // about to jump ahead by more than kIdleJumpThreshold, to `until`. The
  // hook may sleep until the wall clock catches up, and may schedule events
  // (a key the user pressed meanwhile) before `until`: the jump then stops
  // at them. Results are the same with or without a hook.
  static constexpr Nanos kIdleJumpThreshold = 1 * kNanosPerMilli;
  void set_idle_hook(std::function<void(Nanos until)> hook) { idle_hook_ = std::move(hook); }
  // Inside the idle hook: how long the program stays idle with nothing but
  // frame ends coming (the frame listeners' event) - the end of the
  // program's own wait or the next other event, whichever comes first. The
  // picture cannot change before then but for what the adapter does by
  // itself (Vga::picture_steady_until).
  Nanos idle_horizon() const {
    const Nanos other = scheduler_.next_time_except(frame_source_);
    return idle_until_ < other ? idle_until_ : other;
  }

  // ---- Port bus (each access is a safe point of kPortAccessCost) ----
  std::uint8_t in(std::uint16_t port) { return port == 0x3DA ? read_status1() : read_other(port); }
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
  // Presses `key` with `mods`: a control break is passed to DOS (Ctrl+Break
  // also empties the BIOS buffer and stores a zero keystroke in it, as the
  // BIOS does), Pause sets the keyboard's pause flag and raises the keyboard
  // interrupt (IRQ 1), whose BIOS handler holds the program in the pause
  // (wait_while_paused), any other key's keystroke goes into the BIOS buffer
  // (dropped when full). While paused, a key that ends the pause
  // (ends_pause) clears the flag and is thrown away, Ctrl+Break and Ctrl+C
  // included; the others are ignored.
  void press_key(PcKey key, const Modifiers& mods);
  void control_break();
  // Whether the PC is paused: the Pause key has stopped the program in the
  // BIOS's pause and no key has ended it yet. A front end shows it by this.
  bool paused() const { return keyboard_.paused(); }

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

  // ---- Frames ----
  // A frame listener's registration: the listener is called while its
  // handle lives. The handle moves but is not copied; destroying it, or
  // reset(), removes the listener, so no listener outlives what it calls
  // into. A handle that outlives its machine is empty.
  class FrameListener {
   public:
    FrameListener() = default;
    FrameListener(FrameListener&& other) noexcept = default;
    FrameListener& operator=(FrameListener&& other) noexcept;
    FrameListener(const FrameListener&) = delete;
    FrameListener& operator=(const FrameListener&) = delete;
    ~FrameListener() { reset(); }

    void reset() noexcept;
    bool empty() const { return listeners_.expired(); }

   private:
    friend class Machine;
    struct Listeners;
    FrameListener(std::weak_ptr<Listeners> listeners, int id) : listeners_(std::move(listeners)), id_(id) {}
    std::weak_ptr<Listeners> listeners_;
    int id_ = -1;
  };

  // A front end's listener, called at the end of the active display of every
  // frame the adapter scans out (the first moment after its last displayed
  // line), with the clock at that moment: the picture then is the frame the
  // monitor has just shown in full. Listeners cost the program nothing in
  // virtual time and never change its timeline; they must not add or remove
  // listeners themselves. Listening lasts while the returned handle lives.
  [[nodiscard]] FrameListener add_frame_listener(std::function<void()> listener);

 private:
  template <typename Waiting>
  void run_events_while(Waiting waiting, std::string_view stuck);
  void fire_due_events();
  // spend() and poll() themselves, inline in the port accesses. A safe point
  // with no event due by its target (nearly always) only moves the clock,
  // and looks at interrupts only when one is requested.
  void safe_point(Nanos cost) {
    poll_key_ = 0;  // whatever was polled before, this is another safe point
    const Nanos target = now_ + cost;
    if (scheduler_.next_time() <= target) [[unlikely]] {
      fire_events_until(target);
      return;
    }
    if (target > now_) now_ = target;
    if (pic_.request_bits() != 0) [[unlikely]] dispatch_interrupts();
  }
  // The polling skip's key of a poll: its question and its answer.
  static std::uint64_t poll_key(PollSource source, std::uint32_t answer) {
    return (static_cast<std::uint64_t>(source) << 32) | answer;
  }
  // Every poll, the inline reads of input status 1 included: a repeat of the
  // poll just before (same key, no other safe point in between) first lets
  // the clock jump by whole polls to the last one before `stable_until` or
  // the next event, as a spinning loop would have polled; then the poll's
  // own safe point.
  [[gnu::always_inline]] void poll_point(std::uint64_t key, Nanos stable_until, Nanos cost) {
    if (key == poll_key_ && cost > 0) {
      const Nanos limit = skip_limit(stable_until);
      // Whole polls fit before the limit only when it is more than one cost away.
      if (limit != kNever && limit - now_ > cost) now_ += (limit - now_ - 1) / cost * cost;
    }
    safe_point(cost);
    poll_key_ = key;  // after any handler's safe points within this one
  }
  // How far an idle wait may jump: to `until` or the next event, whichever
  // comes first, after the idle hook has had its say about a long jump.
  Nanos skip_limit(Nanos until) {
    Nanos next_event = scheduler_.next_time();
    Nanos limit = until < next_event ? until : next_event;
    if (idle_hook_ && limit != kNever && limit - now_ > kIdleJumpThreshold) [[unlikely]] {
      limit = consult_idle_hook(limit, until);
    }
    return limit;
  }
  [[gnu::noinline]] Nanos consult_idle_hook(Nanos limit, Nanos until);
  // The rest of a safe point when an event is due by `target`.
  [[gnu::noinline]] void fire_events_until(Nanos target);
  // Adds an access to the port trace (kept out of line: tracing is rare).
  [[gnu::cold, gnu::noinline]] void record_access(std::uint16_t port, std::uint16_t value, bool write, bool word);
  // in(0x3DA): a polled read of input status 1; in() of every other port.
  [[gnu::noinline]] std::uint8_t read_status1();
  [[gnu::noinline]] std::uint8_t read_status1_slow();
  // One read of input status 1 in wait_port.
  std::uint8_t wait_read_status1(std::uint8_t mask, std::uint8_t value);
  [[gnu::noinline]] std::uint8_t read_other(std::uint16_t port);
  // out() but for its common case of an adapter port with nothing due.
  [[gnu::noinline]] void write_other(std::uint16_t port, std::uint8_t value);
  void update_speaker();
  std::uint8_t read_port(std::uint16_t port);
  void write_port(std::uint16_t port, std::uint8_t value);

  MachineConfig config_;
  Nanos now_ = 0;

  Scheduler scheduler_;
  Scheduler::Source timer_source_;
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

  // Polling skip: the key of the last poll (never 0) while no other safe
  // point has come after it; 0 once one has.
  std::uint64_t poll_key_ = 0;
  std::uint64_t interrupts_serviced_ = 0;
  std::function<void(Nanos)> idle_hook_;
  Nanos idle_until_ = 0;  // the program's own wait, while the idle hook runs

  // Frame listeners and the event at the next end of active display, kept
  // scheduled while there are listeners.
  void frame_ended();
  void schedule_frame_end();
  Scheduler::Source frame_source_;
  void remove_frame_listener(int id);
  std::shared_ptr<FrameListener::Listeners> frame_listeners_;

  bool tracing_ = false;
  std::vector<PortAccess> trace_;

  std::function<void(std::string_view)> standard_output_;
  std::function<void(std::string_view)> standard_error_;
  std::vector<std::function<void()>> exit_functions_;
  bool terminating_ = false;
};

namespace detail {
extern Machine* g_current_machine;  // set by MachineScope
[[noreturn]] void no_current_machine();
}  // namespace detail

// The machine the runtime's free functions act on. Inline: every port
// access of the program goes through it.
inline Machine& current_machine() {
  if (!detail::g_current_machine) [[unlikely]] detail::no_current_machine();
  return *detail::g_current_machine;
}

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
