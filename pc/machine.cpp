#include "pc/machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "pc/bios.h"
#include "pc/dos_services.h"

namespace pc {

namespace {
constexpr int kTimerIrq = 0;
constexpr int kKeyboardIrq = 1;
constexpr std::uint16_t kSpeakerPort = 0x61;
}  // namespace

// The machine's listeners, shared with their handles' weak references: a
// handle whose machine is gone finds them expired.
struct Machine::FrameListener::Listeners {
  Machine* machine = nullptr;
  std::vector<std::pair<int, std::function<void()>>> entries;
  int next_id = 0;
};

Machine::Machine(const MachineConfig& config)
    : config_(config),
      vga_(std::make_unique<Vga>()),
      rtc_(config.rtc_start),
      bios_(std::make_unique<Bios>(*this)),
      dos_(std::make_unique<DosServices>(*this)),
      frame_listeners_(std::make_shared<FrameListener::Listeners>()) {
  frame_listeners_->machine = this;
  timer_source_ = scheduler_.add_source([this] { pit_.irq0_due(now_); });
  pit_.connect([this] { pic_.raise(kTimerIrq); }, [this] { update_speaker(); },
               [this](Nanos at) {
                 if (at == kNever) {
                   scheduler_.cancel(timer_source_);
                 } else {
                   scheduler_.schedule(timer_source_, at);
                 }
               });
  frame_source_ = scheduler_.add_source([this] { frame_ended(); });
  vga_->set_timing_listener([this] {
    if (!frame_listeners_->entries.empty()) schedule_frame_end();
  });
  standard_output_ = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); };
  standard_error_ = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };

  // What the BIOS leaves at power-on: counter 0 at the DOS rate of ~18.2 Hz,
  // counter 2 ready for tones, then the BIOS and DOS themselves.
  pit_.write_port(0x43, 0x36, now_);
  pit_.write_port(0x40, 0x00, now_);
  pit_.write_port(0x40, 0x00, now_);
  pit_.write_port(0x43, 0xB6, now_);
  MachineScope scope(*this);
  bios_->power_on();
  dos_->power_on();
}

Machine::~Machine() = default;

// ---- Time ----

void Machine::fire_due_events() {
  while (scheduler_.next_time() <= now_) {
    scheduler_.fire_next_due(now_);
  }
}

void Machine::fire_events_until(Nanos target) {
  // Events between now and the target fire at their own times.
  while (scheduler_.next_time() <= target) {
    const Nanos at = scheduler_.next_time();
    if (at > now_) now_ = at;
    scheduler_.fire_next_due(now_);
    dispatch_interrupts();
  }
  if (target > now_) now_ = target;
  dispatch_interrupts();
}

void Machine::spend(Nanos cost) { safe_point(cost); }

void Machine::advance_to(Nanos t) {
  // With a pacing hook, the wait goes from event to event so the hook can
  // hold each long stretch to the wall clock; the events fire as they would.
  // A short step to an event close by is taken too, and the wait goes on:
  // the stretches after it are held as well.
  while (idle_hook_) {
    const Nanos step_to = skip_limit(t);
    if (step_to >= t) break;
    spend(step_to - now_);
  }
  if (t > now_) spend(t - now_);
  else spend(0);
}

Nanos Machine::consult_idle_hook(Nanos limit, Nanos until) {
  idle_until_ = until;
  idle_hook_(limit);
  const Nanos next_event = scheduler_.next_time();
  return until < next_event ? until : next_event;
}

// Time runs from event to event, interrupts serviced, while `waiting()`;
// with no event left that could end the wait, the program ends with `stuck`.
template <typename Waiting>
void Machine::run_events_while(Waiting waiting, std::string_view stuck) {
  dispatch_interrupts();
  while (waiting()) {
    const Nanos next = skip_limit(kNever);
    if (next == kNever) {
      write_standard_error(stuck);
      terminate(1, false);
    }
    if (next > now_) now_ = next;
    fire_due_events();
    dispatch_interrupts();
  }
}

void Machine::wait_for_interrupt() {
  poll_key_ = 0;
  const auto wakeups = [this] {
    return interrupts_serviced_ + keyboard_.strokes_offered() + dos_->break_requests();
  };
  const std::uint64_t before = wakeups();
  run_events_while([&] { return wakeups() == before; }, "The PC halted with nothing left to wake it.\n");
}

void Machine::wait_while_paused() {
  poll_key_ = 0;
  const bool flag = cpu_.interrupts_enabled();
  cpu_.set_interrupt_flag(true);
  run_events_while([this] { return keyboard_.paused(); }, "The PC paused with nothing left to end the pause.\n");
  cpu_.set_interrupt_flag(flag);
}

void Machine::poll(PollSource source, std::uint32_t answer, Nanos stable_until, Nanos cost) {
  poll_point(poll_key(source, answer), stable_until, cost);
}

// ---- Port bus ----

std::uint8_t Machine::read_port(std::uint16_t port) {
  if (port >= 0x3B0 && port <= 0x3DF) return vga_->read_port(port, now_);
  if (port >= 0x40 && port <= 0x43) return pit_.read_port(port, now_);
  if (port == 0x20 || port == 0x21) return pic_.read_port(port);
  if (port == kSpeakerPort) {
    // Bits 0-3 read back as written; bit 4 toggles with DRAM refresh (every
    // 15 us). Bit 5, counter 2's output, reads 0: the speaker's tone is
    // rendered from the timeline, and no program here looks at the bit.
    const bool refresh = (now_ / (15 * kNanosPerMicro)) & 1;
    return static_cast<std::uint8_t>((port61_ & 0x0F) | (refresh ? 0x10 : 0));
  }
  return 0xFF;  // nothing answers: the bus floats high
}

void Machine::write_port(std::uint16_t port, std::uint8_t value) {
  if (port >= 0x3B0 && port <= 0x3DF) {
    vga_->write_port(port, value, now_);
  } else if (port >= 0x40 && port <= 0x43) {
    pit_.write_port(port, value, now_);
  } else if (port == 0x20 || port == 0x21) {
    pic_.write_port(port, value);
  } else if (port == kSpeakerPort) {
    port61_ = value;
    pit_.set_gate2((value & 1) != 0, now_);
    update_speaker();
  }
}

std::uint8_t Machine::read_other(std::uint16_t port) {
  const std::uint8_t value = read_port(port);
  if (tracing_) [[unlikely]] record_access(port, value, false, false);
  safe_point(kPortAccessCost);
  return value;
}

std::uint8_t Machine::read_status1() {
  // Input status 1, the port that retrace waits poll. Its common case is
  // the status known from the adapter's cache with no trace: the poll then
  // needs nothing but the cache.
  Status1Cache* const cache = vga_->ready_status1_cache();
  if (cache == nullptr || tracing_ || !cache->lookup(now_)) [[unlikely]] return read_status1_slow();
  const std::uint8_t value = cache->value;
  poll_point(poll_key(PollSource::kPort, value), cache->until, kPortAccessCost);
  return value;
}

std::uint8_t Machine::read_status1_slow() {
  // The value and the time it next changes come from one lookup.
  const Vga::Status1Read read = vga_->read_status1(now_);
  if (tracing_) [[unlikely]] record_access(0x3DA, read.value, false, false);
  poll_point(poll_key(PollSource::kPort, read.value), read.next_change, kPortAccessCost);
  return read.value;
}

std::uint8_t Machine::wait_port(std::uint16_t port, std::uint8_t mask, std::uint8_t value) {
  std::uint8_t read;
  if (port == 0x3DA) {
    while (((read = wait_read_status1(mask, value)) & mask) == value) {
    }
  } else {
    while (((read = in(port)) & mask) == value) {
    }
  }
  poll_key_ = 0;  // nothing after the wait repeats its last read
  return read;
}

std::uint8_t Machine::wait_read_status1(std::uint8_t mask, std::uint8_t value) {
  // The loop reads on while the bits `mask` read `value`, whatever the
  // others do: a read that finds them so is followed by reads that find
  // them so up to their next change, and the clock jumps over those, by
  // whole reads, as for a repeated poll.
  const Vga::Status1Read read = vga_->read_status1(now_);
  if (tracing_) [[unlikely]] record_access(0x3DA, read.value, false, false);
  if ((read.value & mask) == value) {
    const Nanos limit = skip_limit(vga_->status1_masked_change(now_, mask, read));
    if (limit != kNever && limit - now_ > kPortAccessCost) {
      now_ += (limit - now_ - 1) / kPortAccessCost * kPortAccessCost;
    }
  }
  safe_point(kPortAccessCost);
  return read.value;
}

void Machine::out(std::uint16_t port, std::uint8_t value) {
  if (port >= 0x3B0 && port <= 0x3DF && !tracing_) {
    // The adapter takes the time of the write as an argument and neither
    // reads the clock nor raises interrupts: with nothing due by the end of
    // this safe point, the clock can move first and the write end the call.
    // (A write that changes the frame timing moves the frame listeners'
    // event, from the end of this safe point on.)
    const Nanos at = now_;
    const Nanos target = at + kPortAccessCost;
    if (scheduler_.next_time() > target && pic_.request_bits() == 0) [[likely]] {
      poll_key_ = 0;
      now_ = target;
      vga_->write_port(port, value, at);
      return;
    }
  }
  write_other(port, value);
}

void Machine::write_other(std::uint16_t port, std::uint8_t value) {
  if (tracing_) [[unlikely]] record_access(port, value, true, false);
  write_port(port, value);
  safe_point(kPortAccessCost);
}

void Machine::out_word(std::uint16_t port, std::uint16_t value) {
  if (tracing_) [[unlikely]] record_access(port, value, true, true);
  write_port(port, static_cast<std::uint8_t>(value));
  write_port(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
  safe_point(kPortAccessCost);
}

void Machine::record_access(std::uint16_t port, std::uint16_t value, bool write, bool word) {
  trace_.push_back(PortAccess{now_, port, value, write, word});
}

void Machine::start_port_trace() {
  trace_.clear();
  tracing_ = true;
}

std::vector<PortAccess> Machine::take_port_trace() {
  tracing_ = false;
  return std::exchange(trace_, {});
}

void Machine::update_speaker() {
  const Pit::Counter& c = pit_.counter(2);
  const bool on = (port61_ & 3) == 3 && c.counting && c.mode == 3;
  speaker_.set(now_, on, c.reload);
}

// ---- Interrupts ----

// Out of line: the common safe point calls it only when an interrupt is
// requested; enable() and the slower paths call it whenever they may have
// made one deliverable, so it leaves at once when nothing is requested.
[[gnu::noinline]] void Machine::dispatch_interrupts() {
  if (pic_.request_bits() == 0) return;
  while (cpu_.interrupts_enabled()) {
    const int irq = pic_.deliverable();
    if (irq < 0) return;
    pic_.acknowledge(irq);
    ++interrupts_serviced_;
    const InterruptHandler handler = cpu_.vector(Pic::kVectorBase + irq);
    // The CPU clears the interrupt flag on entry; iret restores it.
    cpu_.set_interrupt_flag(false);
    if (handler) {
      handler();
    } else {
      pic_.write_port(0x20, 0x20);  // an empty vector: nothing would acknowledge it
    }
    cpu_.set_interrupt_flag(true);
  }
}

void Machine::software_interrupt(int number, Registers& regs) {
  switch (number) {
    case 0x10: bios_->int10(regs); break;
    case 0x16: {
      // A key-status poll makes its own safe point: it must be the only safe
      // point of a polling loop for the skip to see the loop.
      const std::uint8_t function = regs.ah();
      bios_->int16(regs);
      if (function == 0x01 || function == 0x11) return;
      break;
    }
    case 0x1A: bios_->int1a(regs); break;
    case 0x21: dos_->int21(regs); break;
    default: {
      const InterruptHandler handler = cpu_.vector(number);
      if (handler) {
        const bool flag = cpu_.interrupts_enabled();
        cpu_.set_interrupt_flag(false);
        handler();
        cpu_.set_interrupt_flag(flag);
      }
      break;
    }
  }
  spend(kServiceCallCost);
}

// ---- Keys ----

void Machine::press_key(PcKey key, const Modifiers& mods) {
  if (keyboard_.paused()) {
    // The BIOS's keyboard interrupt is looping in its pause: this key press
    // ends it or is ignored, and in either case stores nothing.
    if (ends_pause(key, mods)) keyboard_.set_paused(false);
    return;
  }
  if (is_control_break(key, mods)) {
    if (key == PcKey::kPause) {
      // The BIOS empties the type-ahead buffer and stores a zero keystroke
      // for Ctrl+Break, so that a program waiting on int 16h function 00h
      // gets AX = 0 and goes on to where DOS can take the break.
      keyboard_.clear();
      keyboard_.push(KeyStroke{0, 0});
    }
    control_break();
    return;
  }
  if (key == PcKey::kPause) {
    // The key's codes (E1 1D 45 E1 9D C5) reach the BIOS through the
    // keyboard interrupt. The flag is set at once, so that a key pressed
    // before the interrupt is taken (interrupts disabled) ends the pause
    // that the interrupt then no longer needs to wait for.
    keyboard_.set_paused(true);
    pic_.raise(kKeyboardIrq);
    return;
  }
  if (auto stroke = translate_key(key, mods)) keyboard_.push(*stroke);
}

void Machine::control_break() { dos_->request_break(); }

// ---- Frames ----

Machine::FrameListener& Machine::FrameListener::operator=(FrameListener&& other) noexcept {
  if (this != &other) {
    reset();
    listeners_ = std::move(other.listeners_);
    id_ = other.id_;
  }
  return *this;
}

void Machine::FrameListener::reset() noexcept {
  if (const auto listeners = listeners_.lock()) listeners->machine->remove_frame_listener(id_);
  listeners_.reset();
}

Machine::FrameListener Machine::add_frame_listener(std::function<void()> listener) {
  auto& entries = frame_listeners_->entries;
  const int id = frame_listeners_->next_id++;
  entries.emplace_back(id, std::move(listener));
  if (entries.size() == 1) schedule_frame_end();
  return FrameListener(frame_listeners_, id);
}

void Machine::remove_frame_listener(int id) {
  auto& entries = frame_listeners_->entries;
  std::erase_if(entries, [id](const auto& entry) { return entry.first == id; });
  if (entries.empty()) scheduler_.cancel(frame_source_);
}

void Machine::schedule_frame_end() { scheduler_.schedule(frame_source_, vga_->next_frame_end(now_)); }

void Machine::frame_ended() {
  // The next end first: a listener may end the run (a front end's stop).
  schedule_frame_end();
  auto& entries = frame_listeners_->entries;
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].second();
}

// ---- Console streams ----

void Machine::set_output(std::function<void(std::string_view)> standard_output,
                         std::function<void(std::string_view)> standard_error) {
  standard_output_ = std::move(standard_output);
  standard_error_ = std::move(standard_error);
}

void Machine::write_standard_output(std::string_view text) {
  if (standard_output_) standard_output_(text);
}

void Machine::write_standard_error(std::string_view text) {
  if (standard_error_) standard_error_(text);
}

// ---- Termination ----

void Machine::terminate(int exit_code, bool exit_processing) {
  if (exit_processing && !terminating_) {
    terminating_ = true;
    // Exit functions run in reverse order of registration, then streams close.
    for (auto it = exit_functions_.rbegin(); it != exit_functions_.rend(); ++it) (*it)();
    dos_->close_all_files();
  } else if (!exit_processing) {
    dos_->discard_all_files();
  }
  throw ProgramTerminated{exit_code, exit_processing};
}

void Machine::add_exit_function(std::function<void()> fn) { exit_functions_.push_back(std::move(fn)); }

// ---- Current machine ----

namespace detail {
Machine* g_current_machine = nullptr;

void no_current_machine() {
  std::fputs("pc: no current machine\n", stderr);
  std::abort();
}
}  // namespace detail

MachineScope::MachineScope(Machine& machine) : previous_(detail::g_current_machine) {
  detail::g_current_machine = &machine;
}
MachineScope::~MachineScope() { detail::g_current_machine = previous_; }

}  // namespace pc
