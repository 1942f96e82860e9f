// The process `main` of brelk-attack: reads the command line, then prints
// the game history (--stats) or runs the game headless (--headless) or in
// the window.
#include <iostream>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/options.h"
#include "host/program.h"
#include "host/session.h"
#include "host/stats_report.h"

#ifdef BRELK_HAS_WINDOW
#include "assets/ICON.h"
#include "host/window/window.h"
#include "pc/rom_data.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const host::ParsedOptions parsed = host::parse_options(args);
  if (!parsed.options) {
    std::cerr << "brelk-attack: " << parsed.error << "\n";
    return host::kExitBadArguments;
  }
  const host::Options& options = *parsed.options;
  if (options.help) {
    std::cout << host::usage_text();
    return 0;
  }
  if (options.version) {
    std::cout << host::version_text();
    return 0;
  }
  if (options.stats) return host::run_stats_report(options, std::cout, std::cerr, host::stats_colour_wanted());
  if (options.headless) return host::run_headless_options(options, &brelk::main, std::cout, std::cerr);
#ifdef BRELK_HAS_WINDOW
  // The desktop icon's art, in the default palette it is drawn in.
  const host::window::WindowIcon icon{32, brelk::ICON32.Pixels, &pc::default_palette()};
  return host::window::run_window(options, &brelk::main, std::cout, std::cerr, &icon);
#else
  std::cerr << "brelk-attack: the window front end is not built yet (use --headless)\n";
  return host::kExitBadArguments;
#endif
}
