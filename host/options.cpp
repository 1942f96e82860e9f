#include "host/options.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <unistd.h>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kMaxMilliseconds = pc::kNever / pc::kNanosPerMilli / 2;

bool parse_number(std::string_view text, int& out) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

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
  if (!parse_number(text.substr(0, 4), dt.year) || !parse_number(text.substr(5, 2), dt.month) ||
      !parse_number(text.substr(8, 2), dt.day) || !parse_number(text.substr(11, 2), dt.hour) ||
      !parse_number(text.substr(14, 2), dt.minute) || !parse_number(text.substr(17, 2), dt.second)) {
    return std::nullopt;
  }
  if (dt.year < 1980 || dt.year > 2099 || dt.month < 1 || dt.month > 12 || dt.day < 1 ||
      dt.day > days_in_month(dt.year, dt.month) || dt.hour > 23 || dt.minute > 59 || dt.second > 59) {
    return std::nullopt;
  }
  return dt;
}

std::string usage_text() {
  return "usage: brelk-attack [--headless] [--dir DIR] [--keys SCRIPT] [--audio OUT.wav]\n"
         "                    [--rtc \"YYYY-MM-DD HH:MM:SS\"] [--no-vga] [--stop-after MS]\n"
         "                    [--frame-trace FILE] [--fullscreen] [--record FILE]\n";
}

ParsedOptions parse_options(const std::vector<std::string>& args) {
  Options o;
  auto fail = [](std::string message) { return ParsedOptions{std::nullopt, std::move(message)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    if (name.rfind("--", 0) == 0) {
      if (const auto eq = name.find('='); eq != std::string::npos) {
        inline_value = name.substr(eq + 1);
        name.resize(eq);
      }
    }
    const bool takes_value = name == "--dir" || name == "--keys" || name == "--audio" || name == "--rtc" ||
                             name == "--stop-after" || name == "--record" || name == "--frame-trace";
    const bool is_flag = name == "--headless" || name == "--no-vga" || name == "--fullscreen" ||
                         name == "--help" || name == "-h";
    if (!takes_value && !is_flag) {
      if (name.rfind("-", 0) == 0) return fail("unknown option " + name);
      return fail("unexpected argument '" + name + "'");
    }
    if (is_flag && inline_value) return fail(name + " takes no value");
    std::string value;
    if (takes_value) {
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return fail(name + " needs a value");
      }
      if (value.empty()) return fail(name + " needs a value");
    }

    if (name == "--headless") {
      o.headless = true;
    } else if (name == "--no-vga") {
      o.has_vga = false;
    } else if (name == "--fullscreen") {
      o.fullscreen = true;
    } else if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--dir") {
      o.dir = value;
    } else if (name == "--keys") {
      o.keys = value;
    } else if (name == "--audio") {
      o.audio = value;
    } else if (name == "--frame-trace") {
      o.frame_trace = value;
    } else if (name == "--record") {
      o.record = value;
    } else if (name == "--rtc") {
      o.rtc = parse_date_time(value);
      if (!o.rtc) return fail("--rtc wants \"YYYY-MM-DD HH:MM:SS\" (a date of 1980 to 2099), not '" + value + "'");
    } else if (name == "--stop-after") {
      std::int64_t ms = 0;
      const auto r = std::from_chars(value.data(), value.data() + value.size(), ms);
      if (r.ec != std::errc() || r.ptr != value.data() + value.size() || ms <= 0 || ms > kMaxMilliseconds ||
          !std::isdigit(static_cast<unsigned char>(value[0]))) {
        return fail("--stop-after wants a positive whole number of milliseconds, not '" + value + "'");
      }
      o.stop_after_ms = ms;
      o.stop_after_given = true;
    }
  }
  return ParsedOptions{o, {}};
}

pc::DateTime host_local_time() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  pc::DateTime dt;
  dt.year = tm.tm_year + 1900;
  dt.month = tm.tm_mon + 1;
  dt.day = tm.tm_mday;
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second
  // The PC's clock cannot show dates outside its range.
  if (dt.year < 1980) dt = pc::DateTime{1980, 1, 1, 0, 0, 0};
  if (dt.year > 2099) dt = pc::DateTime{2099, 12, 31, 23, 59, 59};
  return dt;
}

fs::path default_game_folder(std::string& error) {
  // XDG: a relative $XDG_DATA_HOME is invalid and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "brelk-attack";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "brelk-attack";
  error = "cannot find the per-user game folder (neither XDG_DATA_HOME nor HOME is set): use --dir DIR";
  return {};
}

std::vector<fs::path> shipped_data_folders() {
  std::vector<fs::path> folders;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) folders.push_back(exe.parent_path().parent_path() / "share" / "brelk-attack");
#ifdef BRELK_SOURCE_DATA_DIR
  folders.emplace_back(BRELK_SOURCE_DATA_DIR);
#endif
  return folders;
}

namespace {

// DOS finds files without regard to case; so does this check.
bool has_file_named(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(entry[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    }
    if (same) return true;
  }
  return false;
}

}  // namespace

std::string prepare_game_folder(const fs::path& dir, bool seed) {
  std::error_code ec;
  if (seed && !fs::exists(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the game folder " + dir.string() + ": " + ec.message();
  }
  if (!fs::is_directory(dir, ec)) return "the game folder " + dir.string() + " is not a directory";
  if (!seed) return {};
  constexpr std::string_view kLevelScript = "lev1.dat";
  if (has_file_named(dir, kLevelScript)) return {};
  for (const fs::path& folder : shipped_data_folders()) {
    const fs::path source = folder / kLevelScript;
    if (!fs::is_regular_file(source, ec)) continue;
    fs::copy_file(source, dir / kLevelScript, ec);
    if (ec) return "cannot copy the level script into " + dir.string() + ": " + ec.message();
    return {};
  }
  return {};  // nothing shipped yet: the game reports the missing file itself
}

}  // namespace host
