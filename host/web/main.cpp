// The browser front end's entry: the game in a page, on the same machine the
// window runs, built with emscripten (scripts/web). This file starts the
// page: it reads the address, keeps the game folder in the browser's
// storage and runs the program; the page's jobs have a file each:
//
//   page_clock   the page's clock and its waits, for host::ClockPacer
//   page_run     the pacing tick, the frames, the pause band (host::FramePacing)
//   canvas       the pictures drawn on the canvas
//   page_keys    the page's keys into the machine (keys: their mapping)
//   page_sound   the speaker through the page's sound
//   page_files   the game folder's storage, fetched files, the address
//   replay       a key script replayed (?keys=URL), for tests and benchmarks
//
// and the page's side of each is the JavaScript of the same job beside
// them (page.js, clock.js, keys.js, sound.js with speaker-worklet.js,
// storage.js, replay.js).
//
// The program blocks as it does on the desktop. Where the window would
// sleep (the machine's idle hook, a frame that is not due yet, the pacing
// tick) the page's wait returns to the browser through Asyncify and the
// program goes on when the page's clock (performance.now) has caught up, or
// when a key comes. Virtual time is held to the page's clock; each frame
// the adapter finishes is drawn once, when the clock reaches it; a still
// screen costs no wake-up per frame; keys enter at whole milliseconds of
// virtual time, as in the window; the speaker plays through Web Audio from
// the player's first key on.
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "assets/ICON.h"
#include "host/icon_image.h"
#include "host/options.h"
#include "host/program.h"
#include "host/session.h"
#include "host/text_screen.h"
#include "host/web/page_files.h"
#include "host/web/page_run.h"
#include "host/web/replay.h"
#include "host/web/replay_setup.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/rom_data.h"

extern "C" {
// Sets up the canvas, the keyboard and the timers.
void web_page_start();
// Makes `size` x `size` RGBA pixels the page's icon (its favicon).
void web_set_icon(const std::uint8_t* rgba, int size);
// The program has ended with `exit_code`, leaving the text screen `text`
// (UTF-8; empty when it did not end in text mode): the page shows it with
// a button to play again.
void web_program_ended(int exit_code, const char* text);
}

namespace host::web {

namespace {

constexpr const char* kGameFolder = "/game";  // the PC's current directory, in the page's file system
constexpr const char* kLevelScriptUrl = "data/lev1.dat";

// The game folder, kept in the browser's storage, is given the shipped
// level script from the site when it has none, as the desktop's is.
void open_game_folder() {
  mount_game_folder(kGameFolder);
  const std::string level_script = std::string(kGameFolder) + "/lev1.dat";
  std::error_code ec;
  if (std::filesystem::exists(level_script, ec)) return;
  if (std::string problem = load_file(kLevelScriptUrl, level_script, kMostKeyScriptBytes); !problem.empty()) {
    // The game says so itself ("Error opening lev1.dat").
    std::cerr << "brelk-attack: cannot load " << kLevelScriptUrl << ": " << problem << "\n";
  }
}

int play() {
  // The program's own icon, as the window has it.
  const std::vector<std::uint8_t> icon = host::icon_rgba(brelk::ICON32.Pixels, 32, pc::default_palette(), 1);
  web_set_icon(icon.data(), 32);
  open_game_folder();

  Options options;
  options.dir = kGameFolder;
  SessionSettings settings;
  if (std::string problem = session_settings_for(options, settings); !problem.empty()) {
    std::cerr << "brelk-attack: " << problem << "\n";
    web_program_ended(kExitBadArguments, "");
    return kExitBadArguments;
  }
  // The program runs as long as the player plays; the text screen it
  // leaves is shown in the page, as a terminal shows it.
  settings.stop_after = pc::kNever;
  settings.print_text_screen = false;

  int exit_code = 0;
  std::string text;
  StoredFolder stored;
  {
    Session session(std::move(settings), std::cout, std::cerr);
    session.machine().dos().files().set_folder_keeper(&stored);
    PageRun run(session);
    run.start();
    exit_code = session.run(&brelk::main);
    run.finish();
    if (session.machine().vga().text_mode()) text = text_screen_utf8(session.machine().bios());
    session.machine().dos().files().set_folder_keeper(nullptr);
  }
  web_program_ended(exit_code, text.c_str());
  return exit_code;
}

// The address's `keys`, `settings`, `turbo` and `record`: a replay, or a
// refusal naming the value the page cannot read.
int replay_from_address(const QueryValue& keys) {
  ReplayRequest request;
  const QueryValue settings = query("settings");
  if (!keys.problem.empty()) return refuse_replay("the address's keys= " + keys.problem);
  if (keys.value.empty()) return refuse_replay("the address's keys= names no key script");
  if (!settings.problem.empty()) return refuse_replay("the address's settings= " + settings.problem);
  if (settings.present && settings.value.empty()) return refuse_replay("the address's settings= names no file");
  request.keys_url = keys.value;
  request.settings_url = settings.value;
  request.turbo = query("turbo").value == "1";
  request.record = query("record").value != "0";
  return replay_script(request);
}

int run_page() {
  web_page_start();
  if (const QueryValue keys = query("keys"); keys.present) return replay_from_address(keys);
  return play();
}

}  // namespace

}  // namespace host::web

int main() { return host::web::run_page(); }
