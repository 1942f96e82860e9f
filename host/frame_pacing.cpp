#include "host/frame_pacing.h"

#include <algorithm>

#include "host/pacing.h"

namespace host {

FramePacing::Frame FramePacing::frame_ended() {
  const pc::Nanos now = machine_.now();
  // A still frame passed by needs nothing: the clock is past it.
  if (view_.still_at(now)) return Frame::kPassedBy;
  if (!presenter_.hold(now)) return Frame::kLeft;
  return view_.show(now) ? Frame::kDrawn : Frame::kUnchanged;
}

std::optional<pc::Nanos> FramePacing::idle(pc::Nanos until, pc::Nanos tick_due) {
  const pc::Nanos now = machine_.now();
  const pc::Nanos wake = std::max(until, view_.still_until(now, machine_.idle_horizon()));
  if (!presenter_.sleep_until(wake)) return std::nullopt;
  const pc::Nanos at = whole_ms(std::max(presenter_.reached(), now + 1));
  // Past `until` the machine meets an event first; a frame end there
  // takes the input, unless it is a still frame passed by.
  if (at >= tick_due || (at >= until && wake <= until)) return std::nullopt;
  view_.stir();
  return at;
}

}  // namespace host
