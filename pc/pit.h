// The 8253/8254 programmable interval timer. Three counters clocked at
// kPitClockHz; control words at port 43h, counter data at 40h-42h.
// Counter 0's output drives IRQ 0, counter 2's output (gated by port 61h)
// drives the speaker. Counts are derived from absolute virtual time.
//
// Modes 0 (interrupt on terminal count), 2 (rate generator) and 3 (square
// wave) are modelled; access modes 1 (low byte), 2 (high byte) and 3 (low
// then high); the counter latch command and the 8254 read-back command.
// Counting is binary: the BCD bit of a control word is ignored.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "pc/time.h"

namespace pc {

class Pit {
 public:
  struct Counter {
    int mode = 3;
    int access = 3;                // 1 low, 2 high, 3 low then high
    std::uint32_t reload = 65536;  // the count written, 0 meaning 65536
    bool counting = false;         // a full count has been written and runs
    std::int64_t start_tick = 0;   // PIT cycle at which the count was loaded
    bool write_high_next = false;  // access mode 3 write flip-flop
    std::uint16_t partial = 0;     // low byte written, awaiting the high byte
    bool latched = false;
    std::uint16_t latch = 0;
    bool read_high_next = false;   // access mode 3 read flip-flop
  };

  Pit();

  // `on_irq0` is called when counter 0's output raises IRQ 0;
  // `on_counter2` whenever counter 2 is reprogrammed (for the speaker);
  // `reschedule` whenever the time of the next counter 0 interrupt changes.
  void connect(std::function<void()> on_irq0, std::function<void()> on_counter2,
               std::function<void(Nanos)> reschedule);

  std::uint8_t read_port(std::uint16_t port, Nanos now);
  void write_port(std::uint16_t port, std::uint8_t value, Nanos now);

  // Current count of counter n at `now` (what a latch would capture).
  std::uint16_t count(int n, Nanos now) const;

  // Time of counter 0's next interrupt after `now`, kNever if none is due.
  Nanos next_irq0(Nanos now) const;

  // Called by the machine when the scheduled IRQ 0 time is reached.
  void irq0_due(Nanos now);

  // Counter 2's gate (port 61h bit 0).
  void set_gate2(bool high, Nanos now);

  const Counter& counter(int n) const { return counters_[static_cast<std::size_t>(n)]; }

 private:
  void write_count(int n, std::uint8_t value, Nanos now);
  void load(int n, std::uint32_t count, Nanos now);
  void latch_counter(int n, Nanos now);

  std::array<Counter, 3> counters_{};
  bool gate2_ = false;
  std::function<void()> on_irq0_;
  std::function<void()> on_counter2_;
  std::function<void(Nanos)> reschedule_;
};

}  // namespace pc
