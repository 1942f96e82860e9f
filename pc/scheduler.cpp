#include "pc/scheduler.h"

#include <utility>

namespace pc {

Scheduler::SourceId Scheduler::add_source(std::function<void()> fire) {
  sources_.push_back(Source{std::move(fire), kNever});
  return static_cast<SourceId>(sources_.size() - 1);
}

void Scheduler::schedule(SourceId id, Nanos at) {
  sources_[static_cast<std::size_t>(id)].at = at;
  if (at < next_time_) {
    next_time_ = at;
  } else {
    recompute();
  }
}

void Scheduler::cancel(SourceId id) {
  sources_[static_cast<std::size_t>(id)].at = kNever;
  recompute();
}

Nanos Scheduler::pending(SourceId id) const { return sources_[static_cast<std::size_t>(id)].at; }

Nanos Scheduler::next_time_except(SourceId id) const {
  Nanos earliest = kNever;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    if (static_cast<SourceId>(i) != id && sources_[i].at < earliest) earliest = sources_[i].at;
  }
  return earliest;
}

bool Scheduler::fire_next_due(Nanos t) {
  if (next_time_ > t) return false;
  for (auto& source : sources_) {
    if (source.at == next_time_) {
      source.at = kNever;
      recompute();
      source.fire();
      return true;
    }
  }
  return false;
}

void Scheduler::recompute() {
  Nanos earliest = kNever;
  for (const auto& source : sources_) {
    if (source.at < earliest) earliest = source.at;
  }
  next_time_ = earliest;
}

}  // namespace pc
