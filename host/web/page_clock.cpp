#include "host/web/page_clock.h"

#include <emscripten.h>

extern "C" {
// Returns to the browser until the page's clock reaches `deadline_ms`
// (performance.now), or sooner if `wake_on_key` and a key comes (or has
// come): then 1, else 0. (An Asyncify import, host/web/clock.js.)
int web_wait(double deadline_ms, int wake_on_key);
}

namespace host::web {

pc::Nanos PageClock::clock_now() const { return static_cast<pc::Nanos>(emscripten_get_now() * 1e6); }

PaceClock::Waited PageClock::wait_for(pc::Nanos deadline, pc::Nanos, bool watch) {
  return web_wait(static_cast<double>(deadline) / 1e6, watch ? 1 : 0) != 0 ? Waited::kInput : Waited::kTurn;
}

}  // namespace host::web
