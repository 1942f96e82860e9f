/*
 * A handler that only adds to a counter, installed and removed by a scoped guard.
 */
#include "host/window/signal_guard.h"

#include <atomic>

namespace host::window {

namespace {

std::atomic<int> g_signals{0};
// A signal handler may touch an atomic only if it is lock-free.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void on_terminal_signal(int) { g_signals.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

SignalGuard::SignalGuard() {
  // Zeroed before the handlers go in, so a signal they catch is not wiped out.
  g_signals.store(0);
  struct sigaction action {};
  action.sa_handler = on_terminal_signal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &old_int_);
  sigaction(SIGTERM, &action, &old_term_);
}

SignalGuard::~SignalGuard() {
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGTERM, &old_term_, nullptr);
}

int signals_received() { return g_signals.load(std::memory_order_relaxed); }

}  // namespace host::window
