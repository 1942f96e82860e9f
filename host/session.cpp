#include "host/session.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "host/game_folder.h"
#include "host/png_writer.h"
#include "host/square_wave.h"
#include "host/terminal_text.h"
#include "host/text_screen.h"
#include "host/wav_writer.h"
#include "pc/bios.h"
#include "pc/dos_services.h"

namespace host {

namespace {
constexpr const char* kPrefix = "brelk-attack: ";
}  // namespace

Session::Session(SessionSettings settings, std::ostream& out, std::ostream& err)
    : settings_(std::move(settings)), out_(out), err_(err), machine_(std::make_unique<pc::Machine>(settings_.machine)) {
  machine_->set_output([this](std::string_view text) { out_.write(text.data(), static_cast<std::streamsize>(text.size())); },
                       [this](std::string_view text) { err_.write(text.data(), static_cast<std::streamsize>(text.size())); });
  pc::Scheduler& scheduler = machine_->scheduler();
  script_source_ = scheduler.add_source([this] { fire_script_events(); });
  stop_source_ = scheduler.add_source([this] {
    stop(kExitStopped, "stopped: the program still ran after " +
                           std::to_string(settings_.stop_after / pc::kNanosPerMilli) +
                           " ms of virtual time (--stop-after)");
  });
}

Session::~Session() = default;

void Session::stop(int exit_code, std::string message) { throw SessionStopped{exit_code, std::move(message)}; }

std::string Session::screenshot(const std::filesystem::path& path) {
  const pc::Nanos now = machine_->now();
  const std::filesystem::path full = path.is_absolute() ? path : settings_.working_directory / path;
  if (last_frame_at_ != pc::kNever && last_frame_at_ <= now && now - last_frame_at_ < kShotLookback) {
    return write_png(full, last_frame_);
  }
  pc::Picture picture;
  machine_->vga().scan_out(now, picture);
  return write_png(full, picture);
}

std::string Session::frame_trace_line(std::uint64_t frame, pc::Nanos now, pc::Vga& vga, std::uint64_t pixels) {
  char line[160];
  std::snprintf(line, sizeof line, "%llu %lld start=%04X compare=%d dac=%016llX pixels=%016llX\n",
                static_cast<unsigned long long>(frame), static_cast<long long>(now), vga.displayed_start(now),
                vga.line_compare(), static_cast<unsigned long long>(vga.dac_hash()),
                static_cast<unsigned long long>(pixels));
  return line;
}

std::uint64_t Session::picture_hash(const pc::Picture& picture) {
  // The pixels as little-endian 64-bit words, dealt in turn to four lanes
  // that do not wait for each other (each: xor, multiply, rotate), so that
  // a whole picture costs a few microseconds; the bytes past the last whole
  // group of four words go into the first lane; then the size and the lanes
  // are mixed into one.
  constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  auto mix = [](std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return h << 31 | h >> 33;
  };
  auto word_at = [](const std::uint8_t* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  };
  std::uint64_t lanes[4] = {1, 2, 3, 4};
  const std::uint8_t* p = picture.pixels.data();
  const std::size_t size = picture.pixels.size();
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    for (int lane = 0; lane < 4; ++lane) lanes[lane] = mix(lanes[lane], word_at(p + i + 8 * lane));
  }
  for (; i < size; ++i) lanes[0] = mix(lanes[0], p[i]);
  std::uint64_t h = mix(0, static_cast<std::uint64_t>(picture.width) << 32 | static_cast<std::uint32_t>(picture.height));
  for (const std::uint64_t lane : lanes) h = mix(h, lane);
  return h ^ h >> 29;
}

pc::Nanos Session::next_shot_at() {
  // Events are taken in order: the search goes on from where it stopped.
  const auto& events = settings_.events;
  if (next_shot_ < next_event_) next_shot_ = next_event_;
  while (next_shot_ < events.size() && events[next_shot_].kind != ScriptEvent::Kind::kShot) ++next_shot_;
  return next_shot_ < events.size() ? events[next_shot_].at : pc::kNever;
}

void Session::frame_ended() {
  const pc::Nanos now = machine_->now();
  ++frames_;
  if (trace_.is_open()) {
    // The scan-out keeps the pixels' version while they stay as they were
    // (a still screen, a change of colours alone): the hash is taken again
    // only of new pixels.
    machine_->vga().scan_out(now, trace_picture_);
    if (trace_picture_.pixel_version != trace_pixel_version_) {
      trace_pixel_version_ = trace_picture_.pixel_version;
      trace_pixels_ = picture_hash(trace_picture_);
    }
    trace_ << frame_trace_line(frames_, now, machine_->vga(), trace_pixels_);
  }
  const pc::Nanos shot = next_shot_at();
  if (shot != pc::kNever && shot - now < kShotLookback) {
    machine_->vga().scan_out(now, last_frame_);
    last_frame_at_ = now;
  }
}

void Session::schedule_next_script_event() {
  if (next_event_ < settings_.events.size()) {
    machine_->scheduler().schedule(script_source_, settings_.events[next_event_].at);
  }
}

void Session::fire_script_events() {
  const pc::Nanos now = machine_->now();
  while (next_event_ < settings_.events.size() && settings_.events[next_event_].at <= now) {
    const ScriptEvent& event = settings_.events[next_event_++];
    if (event.kind == ScriptEvent::Kind::kKey) {
      // The lock keys' state is the BIOS's; the script gives the held modifiers.
      pc::Modifiers mods = event.mods;
      mods.caps_lock = machine_->keyboard().modifiers().caps_lock;
      mods.num_lock = machine_->keyboard().modifiers().num_lock;
      machine_->press_key(event.key, mods);
    } else {
      const std::string problem = screenshot(event.shot);
      if (!problem.empty()) {
        stop(kExitHostError, "cannot save the screenshot " + printable(event.shot.string()) + " (line " +
                                 std::to_string(event.line) + "): " + problem);
      }
    }
  }
  schedule_next_script_event();
}

std::string Session::write_audio(pc::Nanos end) {
  WavWriter wav;
  SquareWave wave;
  if (std::string e = wav.open(*settings_.audio, wave.sample_rate_hz()); !e.empty()) return e;
  const std::int64_t total = wave.samples_before(end);
  std::vector<std::int16_t> chunk(static_cast<std::size_t>(wave.sample_rate_hz()));
  const auto& timeline = machine_->speaker().timeline();
  while (wave.next_sample() < total) {
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(total - wave.next_sample(),
                                                                    static_cast<std::int64_t>(chunk.size())));
    wave.render(timeline, chunk.data(), n);
    if (std::string e = wav.write(chunk.data(), n); !e.empty()) return e;
  }
  return wav.finish();
}

// The files the run writes are created first, so that one that cannot be
// written is reported before the program starts, with the exit code of a
// file that could not be written (as at the end of the run); false if one
// cannot.
bool Session::create_outputs() {
  if (settings_.audio) {
    WavWriter probe;
    std::string e = probe.open(*settings_.audio, SquareWave::kDefaultSampleRate);
    if (e.empty()) e = probe.finish();
    if (!e.empty()) {
      err_ << kPrefix << "cannot create the sound file " << printable(settings_.audio->string()) << ": " << e << "\n";
      return false;
    }
  }
  if (settings_.frame_trace) {
    trace_.open(*settings_.frame_trace, std::ios::binary | std::ios::trunc);
    if (!trace_) {
      err_ << kPrefix << "cannot create the frame trace " << printable(settings_.frame_trace->string()) << "\n";
      return false;
    }
  }
  return true;
}

// The frames followed (for the trace and the shots), the script's first
// event and the time limit scheduled.
void Session::start_events() {
  next_event_ = 0;
  next_shot_ = 0;
  if (trace_.is_open() || next_shot_at() != pc::kNever) {
    frame_listener_ = machine_->add_frame_listener([this] { frame_ended(); });
  }
  schedule_next_script_event();
  if (settings_.stop_after != pc::kNever) machine_->scheduler().schedule(stop_source_, settings_.stop_after);
}

// After the program: the events stopped, the trace completed, the text
// screen printed and the sound saved; the exit code for the process.
int Session::finish(int exit_code) {
  machine_->scheduler().cancel(script_source_);
  machine_->scheduler().cancel(stop_source_);
  frame_listener_.reset();
  exit_code &= 0xFF;  // DOS keeps the exit code in one byte
  if (trace_.is_open()) {
    trace_.close();
    if (trace_.fail()) {
      err_ << kPrefix << "cannot write the frame trace " << printable(settings_.frame_trace->string()) << "\n";
      if (exit_code == 0) exit_code = kExitHostError;
    }
  }

  if (settings_.print_text_screen && machine_->vga().text_mode()) out_ << text_screen_utf8(machine_->bios());
  out_.flush();

  if (settings_.audio) {
    if (std::string e = write_audio(machine_->now()); !e.empty()) {
      err_ << kPrefix << "cannot write the sound file " << printable(settings_.audio->string()) << ": " << e << "\n";
      if (exit_code == 0) exit_code = kExitHostError;
    }
  }
  err_.flush();
  return exit_code;
}

int Session::run(int (*entry)()) {
  pc::MachineScope scope(*machine_);
  if (!create_outputs()) return kExitHostError;
  start_events();

  // The only catch of the browser build (the header says why).
  int exit_code = 0;
  try {
    try {
      const int returned = entry();
      // Returning from the entry is leaving through exit(): exit functions
      // run and files are flushed and closed.
      machine_->terminate(returned, true);
    } catch (const pc::ProgramTerminated& terminated) {
      exit_code = terminated.exit_code;
    }
  } catch (const SessionStopped& stopped) {
    machine_->dos().discard_all_files();
    err_ << kPrefix << stopped.message << "\n";
    exit_code = stopped.exit_code;
  }
  return finish(exit_code);
}

std::string session_settings_for(const Options& options, SessionSettings& settings) {
  namespace fs = std::filesystem;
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

  // The session's settings are checked before the game folder is touched.
  std::string settings_text;
  if (options.settings) {
    std::string error;
    settings_text = session_settings_text(*options.settings, error);
    if (!error.empty()) return error;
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
  if (options.settings) {
    if (std::string problem = write_settings_file(dir, settings_text); !problem.empty()) return problem;
  }

  settings.machine.directory = dir;
  settings.machine.has_vga = options.has_vga;
  // The command line's clock wins over the script's; the host's clock is the last resort.
  settings.machine.rtc_start = options.rtc ? *options.rtc : script_rtc ? *script_rtc : host_local_time();
  settings.stop_after = options.stop_after_ms * pc::kNanosPerMilli;
  settings.audio = options.audio;
  settings.frame_trace = options.frame_trace;

  return {};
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

}  // namespace host
