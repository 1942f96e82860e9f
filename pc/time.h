// Virtual time of the PC. One integer clock in nanoseconds since power-on;
// every derived clock (timer ticks, beam position, RTC seconds) is computed
// from absolute virtual time with exact integer arithmetic, never accumulated.
#pragma once

#include <cstdint>
#include <limits>

namespace pc {

using Nanos = std::int64_t;

inline constexpr Nanos kNever = std::numeric_limits<Nanos>::max();
inline constexpr Nanos kNanosPerMicro = 1'000;
inline constexpr Nanos kNanosPerMilli = 1'000'000;
inline constexpr Nanos kNanosPerSecond = 1'000'000'000;

// Crystals of the machine, one named constant each.
inline constexpr std::int64_t kPitClockHz = 1'193'182;      // 8253/8254 input clock
inline constexpr std::int64_t kVgaDotClock25Hz = 25'175'000; // misc output clock select 0
inline constexpr std::int64_t kVgaDotClock28Hz = 28'322'000; // misc output clock select 1

// Number of whole cycles of a clock of `hz` completed at time t: floor(t*hz/1e9).
constexpr std::int64_t cycles_at(Nanos t, std::int64_t hz) {
  return static_cast<std::int64_t>(static_cast<__int128>(t) * hz / kNanosPerSecond);
}

// The earliest time at which cycle number `cycle` has completed: the smallest t
// with cycles_at(t, hz) >= cycle.
constexpr Nanos time_of_cycle(std::int64_t cycle, std::int64_t hz) {
  const __int128 num = static_cast<__int128>(cycle) * kNanosPerSecond;
  return static_cast<Nanos>((num + hz - 1) / hz);
}

// Costs of the safe points, in virtual time. Native code costs nothing.
inline constexpr Nanos kPortAccessCost = 1 * kNanosPerMicro;      // about one ISA I/O cycle
inline constexpr Nanos kServiceCallCost = 2 * kNanosPerMicro;     // a BIOS, DOS or runtime call

}  // namespace pc
