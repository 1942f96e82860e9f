#include "pc/pit.h"

#include <utility>

namespace pc {

namespace {
constexpr std::uint16_t kControlPort = 0x43;
constexpr std::uint16_t kCounter0Port = 0x40;
}  // namespace

Pit::Pit() = default;

void Pit::connect(std::function<void()> on_irq0, std::function<void()> on_counter2,
                  std::function<void(Nanos)> reschedule) {
  on_irq0_ = std::move(on_irq0);
  on_counter2_ = std::move(on_counter2);
  reschedule_ = std::move(reschedule);
}

std::uint16_t Pit::count(int n, Nanos now) const {
  const Counter& c = counters_[static_cast<std::size_t>(n)];
  if (!c.counting) return static_cast<std::uint16_t>(c.reload);
  const std::int64_t elapsed = cycles_at(now, kPitClockHz) - c.start_tick;
  if (elapsed < 0) return static_cast<std::uint16_t>(c.reload);
  const std::int64_t reload = c.reload;
  switch (c.mode) {
    case 0:
    case 1:
    case 4:
    case 5:  // one-shot modes count down through zero and wrap
      return static_cast<std::uint16_t>(reload - elapsed);
    case 2:
      return static_cast<std::uint16_t>(reload - elapsed % reload);
    default: {  // mode 3 decrements by two, twice per period
      const std::int64_t half = reload / 2 > 0 ? reload / 2 : 1;
      return static_cast<std::uint16_t>(reload - 2 * (elapsed % half));
    }
  }
}

Nanos Pit::next_irq0(Nanos now) const {
  const Counter& c = counters_[0];
  if (!c.counting) return kNever;
  const std::int64_t start = c.start_tick;
  const std::int64_t reload = c.reload;
  if (c.mode == 0) {
    // One interrupt, when the count runs out; none once it has.
    const Nanos at = time_of_cycle(start + reload, kPitClockHz);
    return at >= now ? at : kNever;
  }
  if (c.mode == 2 || c.mode == 3) {
    const std::int64_t tick = cycles_at(now, kPitClockHz);
    std::int64_t periods = (tick - start) / reload + 1;
    if (periods < 1) periods = 1;
    Nanos at = time_of_cycle(start + periods * reload, kPitClockHz);
    if (at < now) at = time_of_cycle(start + (periods + 1) * reload, kPitClockHz);
    return at;
  }
  return kNever;
}

void Pit::irq0_due(Nanos now) {
  if (on_irq0_) on_irq0_();
  Counter& c = counters_[0];
  if (c.mode == 0) {
    // Terminal count reached: the output stays high, no further interrupt.
    if (reschedule_) reschedule_(kNever);
    return;
  }
  if (reschedule_) reschedule_(next_irq0(now + 1));
}

void Pit::set_gate2(bool high, Nanos now) {
  if (high == gate2_) return;
  gate2_ = high;
  Counter& c = counters_[2];
  // A rising gate restarts the count in modes 1, 2, 3 and 5.
  if (high && c.counting) c.start_tick = cycles_at(now, kPitClockHz) + 1;
  if (on_counter2_) on_counter2_();
}

void Pit::load(int n, std::uint32_t count, Nanos now) {
  Counter& c = counters_[static_cast<std::size_t>(n)];
  c.reload = count == 0 ? 65536u : count;
  c.counting = true;
  // The count is loaded on the clock edge after the write and counts from there.
  c.start_tick = cycles_at(now, kPitClockHz) + 1;
  if (n == 0 && reschedule_) reschedule_(next_irq0(now));
  if (n == 2 && on_counter2_) on_counter2_();
}

void Pit::write_count(int n, std::uint8_t value, Nanos now) {
  Counter& c = counters_[static_cast<std::size_t>(n)];
  switch (c.access) {
    case 1:
      load(n, value, now);
      break;
    case 2:
      load(n, static_cast<std::uint32_t>(value) << 8, now);
      break;
    default:
      if (!c.write_high_next) {
        c.partial = value;
        c.write_high_next = true;
        if (c.mode == 0) {  // writing the first byte stops a mode 0 count
          c.counting = false;
          if (n == 0 && reschedule_) reschedule_(kNever);
        }
      } else {
        c.write_high_next = false;
        load(n, static_cast<std::uint32_t>(c.partial) | (static_cast<std::uint32_t>(value) << 8), now);
      }
      break;
  }
}

void Pit::latch_counter(int n, Nanos now) {
  Counter& c = counters_[static_cast<std::size_t>(n)];
  if (c.latched) return;  // a second latch before the read is ignored
  c.latch = count(n, now);
  c.latched = true;
  c.read_high_next = false;
}

void Pit::write_port(std::uint16_t port, std::uint8_t value, Nanos now) {
  if (port != kControlPort) {
    write_count(port - kCounter0Port, value, now);
    return;
  }
  const int select = value >> 6;
  if (select == 3) {  // read-back: bit 5 clear latches the counts of the counters selected
    if (!(value & 0x20)) {
      for (int n = 0; n < 3; ++n) {
        if (value & (2 << n)) latch_counter(n, now);
      }
    }
    return;
  }
  const int access = (value >> 4) & 3;
  if (access == 0) {
    latch_counter(select, now);
    return;
  }
  Counter& c = counters_[static_cast<std::size_t>(select)];
  c.access = access;
  c.mode = (value >> 1) & 7;
  if (c.mode > 5) c.mode -= 4;  // 6 and 7 are aliases of 2 and 3
  c.counting = false;  // a control word stops the counter until a count is written
  c.write_high_next = false;
  c.read_high_next = false;
  c.latched = false;
  if (select == 0 && reschedule_) reschedule_(kNever);
  if (select == 2 && on_counter2_) on_counter2_();
}

std::uint8_t Pit::read_port(std::uint16_t port, Nanos now) {
  if (port == kControlPort) return 0xFF;  // the control register cannot be read
  Counter& c = counters_[static_cast<std::size_t>(port - kCounter0Port)];
  const std::uint16_t value = c.latched ? c.latch : count(port - kCounter0Port, now);
  std::uint8_t result = 0;
  switch (c.access) {
    case 1:
      result = static_cast<std::uint8_t>(value);
      c.latched = false;
      break;
    case 2:
      result = static_cast<std::uint8_t>(value >> 8);
      c.latched = false;
      break;
    default:
      if (!c.read_high_next) {
        result = static_cast<std::uint8_t>(value);
        c.read_high_next = true;
      } else {
        result = static_cast<std::uint8_t>(value >> 8);
        c.read_high_next = false;
        c.latched = false;
      }
      break;
  }
  return result;
}

}  // namespace pc
