// The machine's ordered queue of scheduled events. Devices and front ends
// register an event source once (a callback) and then schedule it at absolute
// virtual times; the machine fires due events in time order at its safe points.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pc/time.h"

namespace pc {

class Scheduler {
 public:
  using SourceId = int;

  // Registers a source; `fire` runs when its scheduled time is reached, with
  // the machine's clock set to that time. A source has at most one pending time.
  SourceId add_source(std::function<void()> fire);

  void schedule(SourceId id, Nanos at);  // replaces any pending time of `id`
  void cancel(SourceId id);
  Nanos pending(SourceId id) const;      // kNever if not scheduled

  // Earliest pending time over all sources, kNever if none.
  Nanos next_time() const { return next_time_; }
  // Earliest pending time over all sources but `id`, kNever if none.
  Nanos next_time_except(SourceId id) const;

  // Fires the earliest source due at or before `t`; returns false if none is.
  // Ties go to the source registered first.
  bool fire_next_due(Nanos t);

 private:
  struct Source {
    std::function<void()> fire;
    Nanos at = kNever;
  };
  void recompute();

  std::vector<Source> sources_;
  Nanos next_time_ = kNever;
};

}  // namespace pc
