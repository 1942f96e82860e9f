// The input delay of the game, in virtual time: a key reaches the PC, and
// the frame the monitor shows with that key's bomb exploding ends. Level 1
// is played headless at the default pace; every 487 ms (across the frame's
// phase) a key is pressed that destroys a bomb in the air, and every frame
// the VGA shows is looked at (its scanned-out picture) for that bomb's body
// at its place: the first frame without it shows the explosion. Between
// measurements the lowest bomb is typed away once below row 100, so that
// the game goes on. A key the game did not take as that bomb's hit (the
// level ended first) is left out and counted. Prints each delay in
// milliseconds and in frames the game showed (page flips) since the key,
// with the median and the largest.
//
//   build/bench/input_delay
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "assets/BOMBART.h"
#include "core/GAMEVARS.h"
#include "host/key_script.h"
#include "host/program.h"
#include "host/script_key.h"
#include "host/session.h"
#include "pc/vga/vga.h"

namespace {

constexpr int kKeys = 60;
constexpr pc::Nanos kFirstKey = 16 * pc::kNanosPerSecond;  // level 1's first wave is falling
constexpr pc::Nanos kSpacing = 487 * pc::kNanosPerMilli;   // not a multiple of any frame period

// Whether the picture shows the live bomb (its body) near column `x` of
// the playfield; once it does not, the hit is shown (the explosion has
// taken the body's place).
bool bomb_at(const pc::Picture& picture, int bomb_x, int bomb_y) {
  brelk::LINEAR_BITMAP* const frames[] = {brelk::BallBitmap};
  if (picture.width != 320) return false;
  for (int x = std::max(0, bomb_x); x <= std::min(320 - 7, bomb_x); ++x)
  for (brelk::LINEAR_BITMAP* art : frames)
    for (int top = std::max(0, bomb_y - 10); top <= std::min(180 - 14, bomb_y + 10); ++top) {
      bool same = true;
      for (int r = 0; r < 14 && same; ++r) {
        if (r >= 5 && r < 10) continue;  // the letter plate is drawn over these rows
        for (int c = 0; c < 7 && same; ++c) {
          const int v = art->Data()[r * 7 + c];
          if (v != 0) same = picture.pixels[static_cast<std::size_t>((top + r) * picture.width + x + c)] == v;
        }
      }
      if (same) return true;
    }
  return false;
}

struct Press {
  pc::Nanos at = 0;
  int slot = -1;
  int x = 0, y = 0;
  int flips = 0;
  std::uint16_t start = 0;
  pc::Nanos shown = pc::kNever;
  bool hit = false;        // the game took the key: the slot is exploding
  bool left_out = false;   // it never did
};

}  // namespace

int main() {
  const host::ParsedScript parsed = host::parse_key_script("0 rtc 1995-06-01 12:00:00\n9100 key 1\n12100 key Space\n");
  host::SessionSettings settings;
  // A game folder of its own with the shipped level script: a game that
  // ends writes its hall of fame there.
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("brelk-input-delay-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::copy_file(BRELK_SOURCE_DIR "/data/lev1.dat", folder / "lev1.dat", fs::copy_options::overwrite_existing);
  settings.machine.directory = folder;
  settings.machine.rtc_start = *parsed.script->rtc;
  settings.events = parsed.script->events;
  settings.stop_after = kFirstKey + (kKeys + 2) * kSpacing;
  settings.print_text_screen = false;
  std::ostringstream out, err;
  host::Session session(settings, out, err);
  pc::Machine& m = session.machine();

  std::vector<Press> presses;
  Press* waiting = nullptr;
  pc::Nanos last_clear = 0;  // the last key that typed a bomb away
  pc::Scheduler::Source press;
  press = m.scheduler().add_source([&] {
    if (m.now() - last_clear < 300 * pc::kNanosPerMilli) {
      // That key may not have been read yet: it could hit the bomb chosen now.
      m.scheduler().schedule(press, m.now() + 50 * pc::kNanosPerMilli);
      return;
    }
    if (waiting == nullptr) {
      // A live bomb well in the air that its key destroys (the lowest with
      // its character, the first slot of equals, as the game chooses); its
      // character pressed.
      int slot = -1;
      // (with no other bomb overlapping it, so that its body is its own).
      for (int i = 0; i < brelk::kSlots; ++i) {
        bool alone = true;
        for (int j = 0; j < brelk::kSlots; ++j)
          alone = alone && (j == i || brelk::letters[j].active == 0 ||
                            ((std::abs(brelk::x[j] - brelk::x[i]) > 7 || std::abs(brelk::y[j] - brelk::y[i]) > 15) &&
                             !(brelk::letters[j].active == 5 && brelk::letters[j].ch == brelk::letters[i].ch &&
                               (brelk::y[j] > brelk::y[i] || (brelk::y[j] == brelk::y[i] && j < i)))));
        if (alone && brelk::letters[i].active == 5 && brelk::y[i] >= 20 && brelk::y[i] < 140 &&
            (slot < 0 || brelk::y[i] > brelk::y[slot]))
          slot = i;
      }
      std::string error;
      const auto key = slot >= 0 ? host::parse_key_name(std::string(1, brelk::letters[slot].ch), error) : std::nullopt;
      if (key) {
        presses.push_back({m.now(), slot, brelk::x[slot], brelk::y[slot], 0, m.vga().displayed_start(m.now()),
                           pc::kNever});
        waiting = &presses.back();
        m.press_key(key->key, key->mods);
      }
    }
    if (presses.size() < kKeys) m.scheduler().schedule(press, m.now() + kSpacing);
  });
  presses.reserve(kKeys + 1);
  m.scheduler().schedule(press, kFirstKey);
  // Between measurements the lowest bomb is typed away every 150 ms, so
  // that none lands and the game goes on; Space answers a prompt.
  pc::Scheduler::Source clear;
  clear = m.scheduler().add_source([&] {
    if (waiting == nullptr) {
      int lowest = -1;
      for (int i = 0; i < brelk::kSlots; ++i)
        if (brelk::letters[i].active == 5 && (lowest < 0 || brelk::y[i] > brelk::y[lowest])) lowest = i;
      std::string error;
      const auto key = host::parse_key_name(lowest >= 0 && brelk::y[lowest] >= 100
                                                ? std::string(1, brelk::letters[lowest].ch)
                                                : std::string(lowest < 0 ? "Space" : ""),
                                            error);
      if (key) {
        m.press_key(key->key, key->mods);
        last_clear = m.now();
      }
    }
    m.scheduler().schedule(clear, m.now() + 150 * pc::kNanosPerMilli);
  });
  m.scheduler().schedule(clear, kFirstKey + 75 * pc::kNanosPerMilli);
  const pc::Machine::FrameListener listener = m.add_frame_listener([&] {
    if (waiting == nullptr) return;
    const std::uint16_t start = m.vga().displayed_start(m.now());
    if (start != waiting->start) {
      ++waiting->flips;
      waiting->start = start;
    }
    const int active = brelk::letters[waiting->slot].active;
    if (active >= 1 && active <= 4) waiting->hit = true;
    if (!waiting->hit && (active == 0 || m.now() - waiting->at > 500 * pc::kNanosPerMilli)) {
      waiting->left_out = true;
      waiting = nullptr;
      return;
    }
    pc::Picture picture;
    m.vga().scan_out(m.now(), picture);
    if (!bomb_at(picture, waiting->x, waiting->y)) {
      waiting->shown = m.now();
      waiting = nullptr;
    }
  });

  const int code = session.run(brelk::main);
  fs::remove_all(folder);
  if (code != host::kExitStopped) {
    std::cerr << "input_delay: the program ended with code " << code << ": " << err.str();
    return 1;
  }
  std::vector<double> ms;
  std::vector<int> flips;
  int left_out = 0;
  for (const Press& p : presses) {
    if (p.left_out) {
      ++left_out;
      continue;
    }
    if (p.shown == pc::kNever) {
      std::printf("key at %.3f s: no explosion shown\n", static_cast<double>(p.at) / pc::kNanosPerSecond);
      continue;
    }
    ms.push_back(static_cast<double>(p.shown - p.at) / pc::kNanosPerMilli);
    flips.push_back(p.flips);
    std::printf("key at %.3f s: shown %.2f ms later, after %d frames shown\n",
                static_cast<double>(p.at) / pc::kNanosPerSecond, ms.back(), p.flips);
  }
  if (ms.empty()) return 1;
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf("input delay over %zu keys (%d left out): median %.2f ms, largest %.2f ms; frames shown: median %d, "
              "largest %d (goal: at most 2)\n",
              ms.size(), left_out, sorted[sorted.size() / 2], sorted.back(),
              [&] {
                std::vector<int> f = flips;
                std::sort(f.begin(), f.end());
                return f[f.size() / 2];
              }(),
              *std::max_element(flips.begin(), flips.end()));
  return ms.size() + static_cast<std::size_t>(left_out) == presses.size() ? 0 : 1;
}
