// The PC speaker: timer counter 2's square wave, let through when port 61h
// has both its gate (bit 0) and its data (bit 1) set. Every change of what
// the speaker sounds is kept on a timeline stamped with virtual time, so a
// front end can render it sample-exactly at whatever latency it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/time.h"

namespace pc {

struct SpeakerChange {
  Nanos at = 0;
  bool on = false;            // square wave audible
  std::uint32_t divisor = 0;  // counter 2 reload value, 1..65536; tone = kPitClockHz / divisor

  bool operator==(const SpeakerChange&) const = default;
};

class Speaker {
 public:
  // Records the state at `at` if it differs from the last one recorded.
  void set(Nanos at, bool on, std::uint32_t divisor);

  bool on() const { return current_.on; }
  std::uint32_t divisor() const { return current_.divisor; }

  // All changes not yet discarded, in time order. The first entry, if any
  // changes were discarded, restates the state at the discard point.
  const std::vector<SpeakerChange>& timeline() const { return timeline_; }

  // Drops changes older than `t` (keeping the state in force at `t`), so a
  // long-running front end does not accumulate the whole history.
  void discard_before(Nanos t);

 private:
  SpeakerChange current_{0, false, 65536};
  std::vector<SpeakerChange> timeline_;
};

}  // namespace pc
