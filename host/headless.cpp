/*
 * Refuses the window-only options, turns the rest into session settings and runs the entry in a
 * Session, whose result is returned.
 */
#include "host/headless.h"

#include <string>
#include <utility>

#include "host/session.h"

namespace host {

int run_headless(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err) {
  auto fail = [&err](const std::string& message) {
    err << "brelk-attack: " << message << "\n";
    return kExitBadArguments;
  };
  if (options.fullscreen) return fail("--fullscreen is an option of the window, not of --headless");
  if (options.record) return fail("--record is an option of the window, not of --headless");

  SessionSettings settings;
  // Settings are checked before the Session exists, so a problem returns kExitBadArguments without
  // running entry.
  if (std::string problem = session_settings_for(options, settings); !problem.empty()) return fail(problem);

  Session session(std::move(settings), out, err);
  return session.run(entry);
}

}  // namespace host
