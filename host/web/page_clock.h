// The page's clock for the pacing (host/clock_pacer.h): performance.now, and
// waits that return to the browser (host/web/clock.js) until the clock
// reaches their deadline, or until a key comes when they watch for keys.
// Every wait gives the browser its turn: it draws, and takes the keys into
// the page's queue, whether or not the wait watches.
#pragma once

#include "host/clock_pacer.h"

namespace host::web {

class PageClock final : public PaceClock {
 public:
  pc::Nanos clock_now() const override;
  Waited wait_for(pc::Nanos deadline, pc::Nanos now, bool watch) override;
};

// A program that works without a pause still returns to the browser this
// often, so that the page draws and takes input.
constexpr pc::Nanos kPageTurnEveryNs = 16 * pc::kNanosPerMilli;

}  // namespace host::web
