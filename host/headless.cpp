#include "host/headless.h"

#include <system_error>
#include <utility>

#include "host/key_script.h"
#include "host/session.h"
#include "host/terminal_text.h"

namespace host {

namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefix = "brelk-attack: ";
}  // namespace

std::string session_settings_for(const Options& options, SessionSettings& settings) {
  std::error_code ec;
  settings.working_directory = fs::current_path(ec);
  if (ec) return "cannot read the working directory: " + ec.message();

  std::optional<pc::DateTime> script_rtc;
  if (options.keys) {
    ParsedScript parsed = load_key_script(*options.keys);
    if (!parsed.script) {
      std::string where = printable(options.keys->string());
      if (parsed.error_line > 0) where.append(":").append(std::to_string(parsed.error_line));
      return where.append(": ").append(parsed.error);
    }
    settings.events = std::move(parsed.script->events);
    script_rtc = parsed.script->rtc;
  }

  fs::path dir;
  if (options.dir) {
    dir = fs::absolute(*options.dir, ec);
    if (ec) return "--dir " + printable(options.dir->string()) + ": " + ec.message();
  } else {
    std::string error;
    dir = default_game_folder(error);
    if (dir.empty()) return error;
  }
  if (std::string problem = prepare_game_folder(dir, !options.dir); !problem.empty()) return problem;

  settings.machine.directory = dir;
  settings.machine.has_vga = options.has_vga;
  // The command line's clock wins over the script's; the host's clock is the last resort.
  settings.machine.rtc_start = options.rtc ? *options.rtc : script_rtc ? *script_rtc : host_local_time();
  settings.stop_after = options.stop_after_ms * pc::kNanosPerMilli;
  settings.audio = options.audio;
  settings.frame_trace = options.frame_trace;

  return {};
}

int run_headless_options(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err) {
  auto fail = [&err](const std::string& message) {
    err << kPrefix << message << "\n";
    return kExitBadArguments;
  };
  if (options.fullscreen) return fail("--fullscreen is an option of the window, not of --headless");
  if (options.record) return fail("--record is an option of the window, not of --headless");

  SessionSettings settings;
  if (std::string problem = session_settings_for(options, settings); !problem.empty()) return fail(problem);

  Session session(std::move(settings), out, err);
  return session.run(entry);
}

int run_headless(const Options& options, int (*entry)(), std::ostream& out, std::ostream& err) {
  return run_headless_options(options, entry, out, err);
}

int run_headless(const std::vector<std::string>& args, int (*entry)(), std::ostream& out, std::ostream& err) {
  const ParsedOptions parsed = parse_options(args);
  if (!parsed.options) {
    err << kPrefix << parsed.error << "\n";
    return kExitBadArguments;
  }
  if (parsed.options->help) {
    out << usage_text();
    return 0;
  }
  if (parsed.options->version) {
    out << version_text();
    return 0;
  }
  return run_headless_options(*parsed.options, entry, out, err);
}

}  // namespace host
