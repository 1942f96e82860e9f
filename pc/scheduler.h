// The machine's ordered queue of scheduled events. Devices and front ends
// register an event source (a callback) and then schedule it at absolute
// virtual times; the machine fires due events in time order at its safe points.
//
// A source belongs to whoever registered it: add_source returns a Source, a
// handle that moves but does not copy, and the source leaves the scheduler
// when its handle is destroyed or assigned over. Kept as a member beside what
// its callback uses (or as a local in the block it serves), a handle makes a
// callback that outlives its captures impossible. The others keep their
// order when one leaves. A handle that outlives its scheduler becomes empty;
// an empty handle is never pending and scheduling it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pc/time.h"

namespace pc {

class Scheduler {
  struct Entry;

 public:
  class Source {
   public:
    Source() = default;
    Source(Source&& other) noexcept;
    Source& operator=(Source&& other) noexcept;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() { reset(); }

    // Removes the source from its scheduler now; the handle is then empty.
    void reset() noexcept;
    bool empty() const { return entry_ == nullptr; }

   private:
    friend class Scheduler;
    explicit Source(Entry* entry);
    Entry* entry_ = nullptr;
  };

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Registers a source; `fire` runs when its scheduled time is reached, with
  // the machine's clock set to that time. A source has at most one pending
  // time. It stays registered while the returned handle lives.
  [[nodiscard]] Source add_source(std::function<void()> fire);

  void schedule(const Source& source, Nanos at);  // replaces any pending time of `source`
  void cancel(const Source& source);
  Nanos pending(const Source& source) const;      // kNever if not scheduled

  // Earliest pending time over all sources, kNever if none.
  Nanos next_time() const { return next_time_; }
  // Earliest pending time over all sources but `source`, kNever if none.
  Nanos next_time_except(const Source& source) const;

  // Fires the earliest source due at or before `t`; returns false if none is.
  // Ties go to the source registered first. A callback may add, schedule and
  // remove sources, its own included.
  bool fire_next_due(Nanos t);

 private:
  struct Entry {
    std::function<void()> fire;
    Scheduler* scheduler = nullptr;
    std::size_t index = 0;     // position in slots_
    Source* owner = nullptr;   // the handle, updated when it moves
    int firing = 0;            // calls of `fire` under way
    bool removed = false;      // its handle let go while it fired: freed when the call returns
  };
  void remove(Entry* entry) noexcept;
  void recompute();

  struct Slot {
    Nanos at = kNever;
    std::unique_ptr<Entry> entry;
  };
  // In registration order.
  std::vector<Slot> slots_;
  Nanos next_time_ = kNever;
};

}  // namespace pc
