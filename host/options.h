// The command line of brelk-attack, shared by the headless runner and the
// window front end:
//
//   brelk-attack [--headless] [--dir DIR] [--keys SCRIPT] [--audio OUT.wav]
//                [--rtc "YYYY-MM-DD HH:MM:SS"] [--no-vga] [--stop-after MS]
//                [--frame-trace FILE] [--fullscreen] [--record FILE] [--help] [--version]
//   brelk-attack --stats [--dir DIR]
//
// --fullscreen and --record belong to the window front end; the headless
// runner refuses them. --stats reads the game history and takes only --dir
// beside it. Every option's text lives once, in option_table():
// --help prints it and the build writes the manual page's OPTIONS section
// from it, so the two cannot drift apart. Parsing only checks the arguments; the game folder
// and the default battery clock are settled by the functions below, so a
// front end decides when to touch the file system and the host clock.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/rtc.h"
#include "pc/time.h"

namespace host {

inline constexpr std::int64_t kDefaultStopAfterMs = 600'000;  // 10 minutes of virtual time

struct Options {
  bool headless = false;
  bool help = false;                              // --help, -h
  bool version = false;                           // --version
  bool stats = false;                             // --stats: print the game history and exit
  std::optional<std::filesystem::path> dir;       // --dir: the PC's current directory
  std::optional<std::filesystem::path> keys;      // --keys: a key script
  std::optional<std::filesystem::path> audio;     // --audio: the speaker as a WAV file
  std::optional<pc::DateTime> rtc;                // --rtc: the battery clock's start
  bool has_vga = true;                            // --no-vga clears it
  std::int64_t stop_after_ms = kDefaultStopAfterMs;  // --stop-after
  std::optional<std::filesystem::path> frame_trace;  // --frame-trace: one line per emulated frame
  bool stop_after_given = false;
  // The window front end's own options.
  bool fullscreen = false;                        // --fullscreen
  std::optional<std::filesystem::path> record;    // --record: write the session as a key script
};

struct ParsedOptions {
  std::optional<Options> options;  // set when the arguments are valid
  std::string error;               // otherwise one line naming the problem
};

// One option of the command line as the user reads it.
struct OptionHelp {
  std::string_view name;   // "--dir"
  std::string_view value;  // the value's name ("DIR"); empty for a flag
  std::string_view help;   // what it does: plain sentences, no markup
};

// Every option, in the order --help and the manual page list them.
std::span<const OptionHelp> option_table();

// Parses the arguments after the program name.
ParsedOptions parse_options(const std::vector<std::string>& args);

// The text printed for --help: the synopsis and every option of the table.
std::string usage_text();

// The line printed for --version: "brelk-attack VERSION".
std::string version_text();

// Parses "YYYY-MM-DD HH:MM:SS" (a real date of 1980..2099, the PC's range).
std::optional<pc::DateTime> parse_date_time(std::string_view text);

// The host's local time now: the battery clock's default start. The only
// place the project reads the host clock for the PC.
pc::DateTime host_local_time();

// The per-user game folder: $XDG_DATA_HOME/brelk-attack, else
// ~/.local/share/brelk-attack. Empty (with `error` set) if neither is known.
std::filesystem::path default_game_folder(std::string& error);

// Makes sure the game folder `dir` exists. The per-user folder (`seed`) is
// created when missing and, when it has no level script, given the shipped
// data/lev1.dat if that can be found; a folder named with --dir is used as it
// is. Returns an empty string or one line naming the problem.
std::string prepare_game_folder(const std::filesystem::path& dir, bool seed);

// Where the shipped data files are looked for: PREFIX/share/brelk-attack
// for a program at PREFIX/bin/brelk-attack, found from the program's own
// location, so an installed program finds them wherever its prefix is. The
// build copies them to the same place relative to the program in the build
// folder (BUILD/share/brelk-attack beside BUILD/host/).
std::vector<std::filesystem::path> shipped_data_folders();

}  // namespace host
