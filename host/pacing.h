// The pacing both front ends hold virtual time to their clock by: the
// tick's periods and the whole milliseconds keys and ticks fall on.
#pragma once

#include "pc/time.h"

namespace host {

// The pacing tick's period while the program works.
constexpr pc::Nanos kTickNs = 4 * pc::kNanosPerMilli;
// While the program idles (polling, halted, in a delay), the idle hook and
// the frames hold virtual time to the clock, and the tick is needed only
// for sound, signals and input: without sound it comes this often.
constexpr pc::Nanos kIdleTickNs = 50 * pc::kNanosPerMilli;
// Sound is queued every other tick: often enough for the sound queue,
// rarely enough to cost little; while sound plays the idle tick comes that often.
constexpr pc::Nanos kSoundPeriodNs = 8 * pc::kNanosPerMilli;
// Further behind than this, the front end's clock is not chased: the
// anchor moves to the machine instead.
constexpr pc::Nanos kMaxLagNs = 250 * pc::kNanosPerMilli;

// The first whole millisecond at or after `t`. Keys enter the machine at
// whole milliseconds, as a recording writes them, so that a replay enters
// them at the same moment; the ticks come at whole milliseconds too.
constexpr pc::Nanos whole_ms(pc::Nanos t) {
  return (t + pc::kNanosPerMilli - 1) / pc::kNanosPerMilli * pc::kNanosPerMilli;
}

// When the tick after one at `now` is due: one period on while the program
// works (`idled`: the idle hook ran since the last tick; `paced`: virtual
// time is held to the clock at all); while it idles, sooner while sound plays.
constexpr pc::Nanos next_tick(pc::Nanos now, bool idled, bool paced, bool sounding) {
  if (!idled || !paced) return whole_ms(now + kTickNs);
  return whole_ms(now + (sounding ? kSoundPeriodNs : kIdleTickNs));
}

}  // namespace host
