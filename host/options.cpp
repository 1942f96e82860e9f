/*
 * Turns the command line into an Options value, or into an exit code after printing the text that
 * goes with it. One table, kOptions, supplies both the names the parser accepts and the usage
 * text. read_command_line calls parse_options, which for each argument splits off an inline value,
 * looks the name up, fetches the value if the option wants one and applies it; the first problem
 * ends the parse. Help, version and the clash of --stats with the options of a run are settled
 * only after the whole line has been read. Date parsing is shared with the key scripts' rtc line.
 */
#include "host/options.h"

#include <cctype>
#include <charconv>
#include <system_error>
#include <utility>

#include "host/session.h"
#include "host/terminal_text.h"

namespace host {

namespace {

// Half of kNever, so a limit of this size, turned into nanoseconds, still lies well before it.
constexpr std::int64_t kMaxMilliseconds = pc::kNever / pc::kNanosPerMilli / 2;

bool parse_number(std::string_view text, int& out) {
  if (text.empty()) return false;
  for (char c : text) {
    // Refuses the minus sign that from_chars would accept, so results are never negative. The cast
    // is needed because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// 2000 is a leap year by the rule of 400, 1900 is not, 2024 is by the rule of 4.
bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; parse_date_time tests the month before it asks for
// the days.
int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap_year(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<pc::DateTime> parse_date_time(std::string_view text) {
  // Exactly YYYY-MM-DD HH:MM:SS.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  pc::DateTime dt;
  // The separators are known to be in place, so each field has a fixed width, and a blank or sign
  // inside one fails in parse_number.
  if (!parse_number(text.substr(0, 4), dt.year) || !parse_number(text.substr(5, 2), dt.month) ||
      !parse_number(text.substr(8, 2), dt.day) || !parse_number(text.substr(11, 2), dt.hour) ||
      !parse_number(text.substr(14, 2), dt.minute) || !parse_number(text.substr(17, 2), dt.second)) {
    return std::nullopt;
  }
  // The order matters: the month is checked before days_in_month uses it. 2023-02-29 fails here
  // and 2024-02-29 passes. Hour, minute and second need no lower bound, since parse_number yields
  // nothing negative.
  if (dt.year < 1980 || dt.year > 2099 || dt.month < 1 || dt.month > 12 || dt.day < 1 ||
      dt.day > days_in_month(dt.year, dt.month) || dt.hour > 23 || dt.minute > 59 || dt.second > 59) {
    return std::nullopt;
  }
  return dt;
}

namespace {

// An empty second field marks an option that takes no value; take_value and the usage text both go
// by it. The rows appear in the help in this order. A new row also needs a branch in apply_option,
// which does nothing for a name it does not handle.
constexpr OptionHelp kOptions[] = {
    {"--headless", "",
     "Run without a window and without a sound device, as fast as the host can, in virtual time: how tests, "
     "CI and screenshots run the game."},
    {"--dir", "DIR",
     "Use DIR, which must exist, as the game folder: the PC's current directory, where the game reads "
     "lev1.dat and keeps HI_SCORE.DAT. Without it the game folder is $XDG_DATA_HOME/brelk-attack, else "
     "~/.local/share/brelk-attack, created on first run and given the shipped lev1.dat."},
    {"--settings", "FILE",
     "Put the settings in FILE into the game folder as its SETTINGS.DAT before the program starts, replacing "
     "the one there: NAME=VALUE lines the game takes (game_speed=very_fast, fast, medium or slow; "
     "sprite_speed=slow or fast; sound=on or off; results_screen=on or off), with comments starting with # "
     "and blank lines among them, at most 4096 bytes. How a recorded session is replayed with its own "
     "settings."},
    {"--keys", "SCRIPT",
     "Play the key script SCRIPT: in the window in real time, with --headless as fast as possible. A script "
     "has at most 16 MiB, 1000000 lines and 1000000 key presses and shots."},
    {"--audio", "OUT.wav", "With --headless: write the speaker's whole output to OUT.wav (mono, 16-bit, 48 kHz)."},
    {"--rtc", "\"YYYY-MM-DD HH:MM:SS\"",
     "Start the battery clock at this date and time, 1980 to 2099 (default: the key script's rtc line, "
     "else the host's local time)."},
    {"--no-vga", "", "Run on a PC without a VGA."},
    {"--stop-after", "MS",
     "If the program still runs after MS milliseconds of virtual time, stop it and exit with code 124 "
     "(with --headless the default is 600000, ten minutes; the window has no limit of its own)."},
    {"--frame-trace", "FILE",
     "Write one line per frame the VGA scans out to FILE, as the frame's active display ends: its number, "
     "virtual time, start address, line compare, a hash of the DAC and a hash of the picture's pixels; the "
     "same input gives the same trace "
     "in every build."},
    {"--fullscreen", "", "Start the window in fullscreen; Alt+Enter switches between window and fullscreen."},
    {"--record", "FILE",
     "Write every key pressed in the window, with its virtual time, to FILE as a key script that --keys "
     "replays."},
    {"--stats", "",
     "Print your progress from the game history STATS.CSV in the game folder (or --dir DIR) and exit without "
     "starting the game: your last 20 games, the change in speed and accuracy from your first five games to "
     "your last five, and each key's accuracy over the last ten games as a keyboard."},
    {"--help", "", "Print this help and exit (also -h)."},
    {"--version", "", "Print the version and exit."},
};

const OptionHelp* find_option(std::string_view name) {
  // Only the lookup is redirected: the argument keeps its name `-h`, which is why apply_option
  // tests for both spellings.
  if (name == "-h") name = "--help";
  for (const OptionHelp& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Appends `text` wrapped at `width` columns, each line indented by `indent`
// spaces, the first one continuing after `used` columns already on the line.
void append_wrapped(std::string& out, std::string_view text, std::size_t indent, std::size_t used, std::size_t width) {
  // Columns are counted in bytes, which equals characters only for ASCII text.
  std::size_t column = used;
  bool first_word = true;
  while (!text.empty()) {
    const std::size_t end = text.find(' ');
    const std::string_view word = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Runs of blanks give empty words; skipping them leaves one blank between words.
    if (word.empty()) continue;
    // The 1 is the blank before the word: at width 79 and column 70, a word of 8 still fits and
    // one of 9 wraps. The first word never wraps, and a word wider than the line stands on its own
    // line unbroken.
    if (!first_word && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  out += '\n';
}

}  // namespace

// The span points into the static table, so it stays valid for the whole run.
std::span<const OptionHelp> option_table() { return kOptions; }

std::string usage_text() {
  constexpr std::size_t kWidth = 79;
  constexpr std::size_t kHelpColumn = 24;
  std::string synopsis;
  for (const OptionHelp& option : kOptions) {
    if (!synopsis.empty()) synopsis += ' ';
    synopsis.append("[").append(option.name);
    if (!option.value.empty()) synopsis.append(" ").append(option.value);
    synopsis.append("]");
  }
  std::string text = "usage: brelk-attack ";
  // Wrap between the bracketed options only, never inside one.
  std::size_t column = text.size();
  // The prefix is 20 characters long, so continued lines of the synopsis start under the first
  // bracket.
  const std::size_t indent = column;
  for (std::size_t start = 0; start < synopsis.size();) {
    // Searches for the closing bracket with its blank, because a blank alone also occurs inside an
    // item, as in the date of --rtc. `end + 1` takes in the bracket, and the next start skips the
    // blank. For the last item, start ends up past the size and the loop stops.
    std::size_t end = synopsis.find("] ", start);
    end = end == std::string::npos ? synopsis.size() : end + 1;
    const std::string_view item(synopsis.data() + start, end - start);
    // column equals indent only while the line has no item yet, so an item too wide for a line is
    // still placed without an empty line before it.
    if (column > indent && column + 1 + item.size() > kWidth) {
      text += '\n';
      text.append(indent, ' ');
      column = indent;
    } else if (column > indent) {
      text += ' ';
      ++column;
    }
    text += item;
    column += item.size();
    start = end + 1;
  }
  text +=
      "\n\nBRELK ATTACK, a typing-tutor arcade game: type the character on a falling bomb\n"
      "to destroy it. It runs on a virtual PC, in a window or, with --headless,\n"
      "without one.\n\nOptions:\n";
  for (const OptionHelp& option : kOptions) {
    std::string label = "  " + std::string(option.name);
    if (!option.value.empty()) label.append(" ").append(option.value);
    text += label;
    // Keeps at least two blanks between label and help. `  --dir DIR` has 11 characters and is
    // padded by 13 to column 24; the label of --rtc has 29, so its help starts on the next line.
    if (label.size() + 2 > kHelpColumn) {
      text += '\n';
      text.append(kHelpColumn, ' ');
    } else {
      text.append(kHelpColumn - label.size(), ' ');
    }
    // Both branches above leave the line at kHelpColumn, hence the same number for the indent and
    // for the columns used.
    append_wrapped(text, option.help, kHelpColumn, kHelpColumn, kWidth);
  }
  text +=
      "\nThe keys, key scripts, the game folder and the exit codes are in the manual\n"
      "page, brelk-attack(6).\n";
  return text;
}

std::string version_text() { return std::string("brelk-attack ") + BRELK_VERSION + "\n"; }

namespace {

// One argument split into its option's name and a value given with it
// (--dir=DIR).
struct Argument {
  std::string name;
  std::optional<std::string> inline_value;
};

Argument split_argument(const std::string& arg) {
  Argument a{arg, std::nullopt};
  // Only names with two dashes are split, and at the first `=`: `--dir=a=b` gives the value `a=b`,
  // while `-h=x` stays whole and is then unknown.
  if (arg.rfind("--", 0) == 0) {
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      a.inline_value = arg.substr(eq + 1);
      a.name.resize(eq);
    }
  }
  return a;
}

// Takes the value of `option` at `a` (given inline or as the next
// argument, advancing `i`) into `value`; an empty string or the problem.
std::string take_value(const OptionHelp& option, const Argument& a, const std::vector<std::string>& args,
                       std::size_t& i, std::string& value) {
  // A flag leaves `i` alone, so the argument after it is read as an option of its own.
  if (option.value.empty()) return a.inline_value ? a.name + " takes no value" : std::string();
  if (a.inline_value) {
    value = *a.inline_value;
  } else if (i + 1 < args.size()) {
    // The next argument is taken as it is, even if it starts with a dash. Advancing `i` keeps the
    // loop in parse_options from reading it again.
    value = args[++i];
  } else {
    return a.name + " needs a value";
  }
  // Catches `--dir=` and an empty argument alike, so apply_option never sees an empty value for an
  // option that wants one; set_stop_after relies on this when it looks at value[0].
  return value.empty() ? a.name + " needs a value" : std::string();
}

std::string set_stop_after(Options& o, const std::string& value) {
  std::int64_t ms = 0;
  const auto r = std::from_chars(value.data(), value.data() + value.size(), ms);
  // from_chars reports overflow through ec, and the test of ptr refuses trailing text such as
  // `500ms`. Zero is refused too.
  if (r.ec != std::errc() || r.ptr != value.data() + value.size() || ms <= 0 || ms > kMaxMilliseconds ||
      !std::isdigit(static_cast<unsigned char>(value[0]))) {
    return "--stop-after wants a positive whole number of milliseconds, not '" + printable(value) + "'";
  }
  o.stop_after_ms = ms;
  // Recorded apart from the number, so that run_option_beside_stats can tell whether the option
  // was given without looking at the limit.
  o.stop_after_given = true;
  return {};
}

// Sets what the option `name` (a name of the table) says, with its value;
// an empty string or the problem.
std::string apply_option(Options& o, const std::string& name, const std::string& value) {
  // Each branch overwrites what an earlier use of the option set, so with `--dir a --dir b` the
  // folder is b.
  if (name == "--headless") {
    o.headless = true;
  } else if (name == "--no-vga") {
    o.has_vga = false;
  } else if (name == "--fullscreen") {
    o.fullscreen = true;
  } else if (name == "--help" || name == "-h") {
    o.help = true;
  } else if (name == "--version") {
    o.version = true;
  } else if (name == "--stats") {
    o.stats = true;
  } else if (name == "--dir") {
    o.dir = value;
  } else if (name == "--settings") {
    o.settings = value;
  } else if (name == "--keys") {
    o.keys = value;
  } else if (name == "--audio") {
    o.audio = value;
  } else if (name == "--frame-trace") {
    o.frame_trace = value;
  } else if (name == "--record") {
    o.record = value;
  } else if (name == "--rtc") {
    // An empty result has to be an error here: left in o.rtc, it would look as if the option had
    // not been given.
    o.rtc = parse_date_time(value);
    if (!o.rtc) return "--rtc wants \"YYYY-MM-DD HH:MM:SS\" (a date of 1980 to 2099), not '" + printable(value) + "'";
  } else if (name == "--stop-after") {
    return set_stop_after(o, value);
  }
  return {};
}

// The first option of a run given beside --stats, or nullptr: the report
// starts no PC, so such an option would be ignored in silence.
const char* run_option_beside_stats(const Options& o) {
  // The order of this chain, not that of the command line, decides which option is named: `--stats
  // --keys k --headless` complains of --headless. --dir is left out because the report uses it to
  // find the game folder.
  return o.headless           ? "--headless"
         : o.settings         ? "--settings"
         : o.keys             ? "--keys"
         : o.audio            ? "--audio"
         : o.rtc              ? "--rtc"
         : !o.has_vga         ? "--no-vga"
         : o.stop_after_given ? "--stop-after"
         : o.frame_trace      ? "--frame-trace"
         : o.fullscreen       ? "--fullscreen"
         : o.record           ? "--record"
                              : nullptr;
}

}  // namespace

ParsedOptions parse_options(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message)}; };
  // take_value may advance `i` past a value, so each round starts at an argument that has not been
  // used.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Argument a = split_argument(args[i]);
    const OptionHelp* known = find_option(a.name);
    if (!known) {
      // The leading dash only selects the message; an argument without one is refused as well,
      // since the program takes no positional arguments.
      if (a.name.rfind("-", 0) == 0) return fail("unknown option " + printable(a.name));
      return fail("unexpected argument '" + printable(a.name) + "'");
    }
    std::string value;
    if (std::string problem = take_value(*known, a, args, i, value); !problem.empty()) return fail(problem);
    if (std::string problem = apply_option(o, a.name, value); !problem.empty()) return fail(problem);
  }
  // --help and --version win over the clash, so `--stats --headless --help` still prints the help.
  if (o.stats && !o.help && !o.version) {
    if (const char* run_option = run_option_beside_stats(o)) {
      return fail(std::string(run_option) + " cannot be used with --stats");
    }
  }
  return ParsedOptions{o, {}};
}

CommandLine read_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // The whole line is parsed before help is considered, so `--help --nonsense` ends with the error
  // and not with the usage text.
  ParsedOptions parsed = parse_options(args);
  if (!parsed.options) {
    err << "brelk-attack: " << parsed.error << "\n";
    return CommandLine{std::nullopt, kExitBadArguments};
  }
  // Help is tested first and wins when both it and version are given. Empty options with exit code
  // 0 tell main to stop there with success.
  if (parsed.options->help) {
    out << usage_text();
    return CommandLine{std::nullopt, 0};
  }
  if (parsed.options->version) {
    out << version_text();
    return CommandLine{std::nullopt, 0};
  }
  return CommandLine{std::move(parsed.options), 0};
}

}  // namespace host
