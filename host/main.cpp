// The process `main` of brelk-attack: reads the command line, then prints
// the game history (--stats) or runs the game headless (--headless) or in
// the window.
#include <iostream>
#include <string>
#include <vector>

#include "assets/ICON.h"
#include "host/game_folder.h"
#include "host/headless.h"
#include "host/options.h"
#include "host/program.h"
#include "host/stats_report.h"
#include "host/window/window.h"
#include "pc/rom_data.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const host::CommandLine command_line = host::read_command_line(args, std::cout, std::cerr);
  if (!command_line.options) return command_line.exit_code;
  const host::Options& options = *command_line.options;
  if (options.stats) return host::run_stats_report(options, std::cout, std::cerr, host::stats_colour_wanted());
  // Said before the game starts: the game's own message comes only at Start Game.
  if (options.dir) {
    if (const std::string line = host::missing_level_script_line(*options.dir); !line.empty()) {
      std::cerr << "brelk-attack: " << line << std::endl;
    }
  }
  if (options.headless) return host::run_headless(options, &brelk::main, std::cout, std::cerr);
  // The desktop icon's art, in the default palette it is drawn in.
  const host::window::WindowIcon icon{32, brelk::ICON32.Pixels, &pc::default_palette()};
  return host::window::run_window(options, &brelk::main, std::cout, std::cerr, &icon);
}
