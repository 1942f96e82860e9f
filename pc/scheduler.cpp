#include "pc/scheduler.h"

#include <utility>

namespace pc {

// ---- Source ----

Scheduler::Source::Source(Entry* entry) : entry_(entry) { entry_->owner = this; }

Scheduler::Source::Source(Source&& other) noexcept : entry_(other.entry_) {
  other.entry_ = nullptr;
  if (entry_ != nullptr) entry_->owner = this;
}

Scheduler::Source& Scheduler::Source::operator=(Source&& other) noexcept {
  if (this != &other) {
    reset();
    entry_ = other.entry_;
    other.entry_ = nullptr;
    if (entry_ != nullptr) entry_->owner = this;
  }
  return *this;
}

void Scheduler::Source::reset() noexcept {
  if (entry_ == nullptr) return;
  Entry* entry = entry_;
  entry_ = nullptr;
  entry->scheduler->remove(entry);
}

// ---- Scheduler ----

Scheduler::~Scheduler() {
  // Handles that outlive the scheduler become empty; the callbacks go with it.
  for (const Slot& slot : slots_) {
    if (slot.entry->owner != nullptr) slot.entry->owner->entry_ = nullptr;
  }
}

Scheduler::Source Scheduler::add_source(std::function<void()> fire) {
  auto entry = std::make_unique<Entry>();
  entry->fire = std::move(fire);
  entry->scheduler = this;
  entry->index = slots_.size();
  slots_.push_back(Slot{kNever, std::move(entry)});
  return Source(slots_.back().entry.get());
}

void Scheduler::remove(Entry* entry) noexcept {
  const std::size_t index = entry->index;
  // Freed at the end, once the queue is whole again: the callback's captures
  // may hold handles of their own.
  std::unique_ptr<Entry> gone = std::move(slots_[index].entry);
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
  for (std::size_t i = index; i < slots_.size(); ++i) slots_[i].entry->index = i;
  gone->owner = nullptr;
  gone->scheduler = nullptr;
  recompute();
  if (gone->firing > 0) {
    gone->removed = true;  // fire_next_due frees it when the call returns
    gone.release();
  }
}

void Scheduler::schedule(const Source& source, Nanos at) {
  if (source.entry_ == nullptr) return;
  slots_[source.entry_->index].at = at;
  if (at < next_time_) {
    next_time_ = at;
  } else {
    recompute();
  }
}

void Scheduler::cancel(const Source& source) {
  if (source.entry_ == nullptr) return;
  slots_[source.entry_->index].at = kNever;
  recompute();
}

Nanos Scheduler::pending(const Source& source) const {
  return source.entry_ == nullptr ? kNever : slots_[source.entry_->index].at;
}

Nanos Scheduler::next_time_except(const Source& source) const {
  const std::size_t except = source.entry_ == nullptr ? slots_.size() : source.entry_->index;
  Nanos earliest = kNever;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (i != except && slots_[i].at < earliest) earliest = slots_[i].at;
  }
  return earliest;
}

bool Scheduler::fire_next_due(Nanos t) {
  if (next_time_ > t) return false;
  for (Slot& slot : slots_) {
    if (slot.at == next_time_) {
      slot.at = kNever;
      recompute();
      // The entry stays put while its callback runs, whatever the callback
      // adds or removes; if its own handle lets go, it is freed afterwards.
      Entry* entry = slot.entry.get();
      struct Call {
        Entry* entry;
        explicit Call(Entry* e) : entry(e) { ++entry->firing; }
        ~Call() {
          if (--entry->firing == 0 && entry->removed) delete entry;
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
      } call(entry);
      entry->fire();
      return true;
    }
  }
  return false;
}

void Scheduler::recompute() {
  Nanos earliest = kNever;
  for (const Slot& slot : slots_) {
    if (slot.at < earliest) earliest = slot.at;
  }
  next_time_ = earliest;
}

}  // namespace pc
