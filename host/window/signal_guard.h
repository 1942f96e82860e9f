// SIGINT and SIGTERM while the window runs: counted, not acted on in the
// handler (SDL's own handlers are off); the run takes the count at its
// tick and sends the program its control break.
#pragma once

#include <csignal>

namespace host::window {

class SignalGuard {
 public:
  // From now on the two signals are counted (the count starts at zero).
  SignalGuard();
  // The previous handlers are put back.
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_term_ {};
};

// How many of the two signals came since the last SignalGuard was made.
int signals_received();

}  // namespace host::window
