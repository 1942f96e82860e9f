// The command line of brelk-attack, shared by the headless runner and the
// window front end:
//
//   brelk-attack [--headless] [--dir DIR] [--settings FILE] [--keys SCRIPT] [--audio OUT.wav]
//                [--rtc "YYYY-MM-DD HH:MM:SS"] [--no-vga] [--stop-after MS]
//                [--frame-trace FILE] [--fullscreen] [--record FILE] [--help] [--version]
//   brelk-attack --stats [--dir DIR]
//
// --fullscreen and --record belong to the window front end; the headless
// runner refuses them. --stats reads the game history and takes only --dir
// beside it. Every option's text lives once, in option_table():
// --help prints it and the build writes the manual page's OPTIONS section
// from it, so the two cannot drift apart. Parsing only checks the arguments; the game folder
// (host/game_folder.h) and the default battery clock are settled when a
// front end builds its session's settings (host/session.h), so a front end
// decides when to touch the file system and the host clock.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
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
  std::optional<std::filesystem::path> settings;  // --settings: the game folder's SETTINGS.DAT from this file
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

// The command line as brelk-attack reads it (the arguments after the
// program name): the options to run with; or, with nothing to run, the exit
// code, when the arguments are bad (2, after one line on `err`) or ask for
// --help or --version (0, the text printed on `out`).
struct CommandLine {
  std::optional<Options> options;
  int exit_code = 0;
};
CommandLine read_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The text printed for --help: the synopsis and every option of the table.
std::string usage_text();

// The line printed for --version: "brelk-attack VERSION".
std::string version_text();

// Parses "YYYY-MM-DD HH:MM:SS" (a real date of 1980..2099, the PC's range).
std::optional<pc::DateTime> parse_date_time(std::string_view text);

}  // namespace host
