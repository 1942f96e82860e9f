// Shared set-up of the game-core tests: a fresh machine whose current
// directory is a temporary folder. Each test runs in a fresh program (the
// test programs' main), so the game's program-wide variables are as at
// program load.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/BRELK.h"
#include "core/COLORS.h"
#include "core/GAMEVARS.h"
#include "core/LETTERS.h"
#include "core/SOUNDS.h"
#include "core/STATS.h"
#include "pc/bios.h"
#include "pc/machine.h"
#include "tests/support/scratch.h"

namespace game_test {

namespace fs = std::filesystem;

inline pc::MachineConfig in_folder(const fs::path& dir) {
  pc::MachineConfig config;
  config.directory = dir;
  return config;
}

// A machine of its own in a temporary folder, and the key colours main sets
// before anything else.
struct GameFixture : ::testing::Test {
  test_support::ScratchDir folder;
  fs::path dir = folder.path();
  pc::Machine m{in_folder(dir)};
  pc::MachineScope scope{m};
  std::string out;

  GameFixture() {
    brelk::White = {42, 42, 42};
    brelk::Green = {0, 42, 0};
    brelk::Yellow = {63, 63, 21};
    brelk::Red = {42, 0, 0};
    m.set_output([this](std::string_view s) { out += s; }, [](std::string_view) {});
  }
  void write_script(const std::string& text) { std::ofstream(dir / "lev1.dat", std::ios::binary) << text; }
};

// 1176 level characters from `alphabet`, in turn, and a final line break.
inline std::string script_of(const std::string& alphabet) {
  std::string s;
  for (int i = 0; i < 1176; ++i) s += alphabet[static_cast<std::size_t>(i) % alphabet.size()];
  return s + "\n";
}

}  // namespace game_test

#include "core/GAMELOOP.h"
#include "core/SPRITES.h"
#include "pc/keyboard.h"
#include "pc/vga/vga.h"
#include "panel/READOUTS.h"
#include "playfield/TILEMAP.h"

namespace game_test {

// A game set up on the machine as play() sets it up (playfield drawn,
// retrace timer running), driven frame by frame in virtual time.
struct PlayRig : GameFixture {
  bool torn_down = false;

  // Sets the game up with `script` (the shipped one by default) from `level`.
  void start(std::int16_t from_level = 1, const std::string& script = "") {
    if (script.empty()) {
      const char* root = std::getenv("BRELK_SOURCE_DIR");
      fs::copy_file(fs::path(root ? root : ".") / "data" / "lev1.dat", dir / "lev1.dat",
                    fs::copy_options::overwrite_existing);
    } else {
      write_script(script);
    }
    brelk::level = from_level;
    // The rig's teardown goes on to the hall of fame at once, as with
    // results_screen=off; the results screen's own tests show it.
    brelk::ResultsScreen = FALSE;
    // A game that waits for a key nobody presses would run on for ever in
    // virtual time: ten minutes end it with a failed test instead.
    watchdog_ = m.scheduler().add_source([this] { m.terminate(124, false); });
    m.scheduler().schedule(watchdog_, m.now() + 600 * pc::kNanosPerSecond);
    brelk::setupgame();
  }
  ~PlayRig() override {
    if (!torn_down && brelk::head != nullptr) brelk::teardowngame();
  }
  void teardown() {
    brelk::teardowngame();
    torn_down = true;
  }
  // After the program has ended on its own (a control break): the game's
  // memory, which a DOS program's end would have returned with it.
  void release_after_exit() {
    for (auto*& tile : brelk::Tile) dos::farfree(std::exchange(tile, nullptr));
    dos::farfree(std::exchange(brelk::PlanarBallBitmap, nullptr));
    brelk::freeexplodingbombs();
    for (auto*& plate : brelk::PlanarLetterBitmap) dos::farfree(std::exchange(plate, nullptr));
    for (auto*& digit : brelk::numbers) dos::farfree(std::exchange(digit, nullptr));
    brelk::freeletters();
    torn_down = true;
  }

  // A key pressed on the PC's keyboard.
  void press(pc::PcKey k, pc::Modifiers mods = {}) { m.press_key(k, mods); }
  void press_space() { press(pc::PcKey::kSpace); }
  void press_enter() { press(pc::PcKey::kEnter); }
  void press_escape() { press(pc::PcKey::kEsc); }
  void press_char(char ch) { press(key_of(ch), pc::Modifiers{.shift = needs_shift(ch)}); }
  static bool needs_shift(char ch) { return std::string(":<>?\"").find(ch) != std::string::npos; }
  static pc::PcKey key_of(char ch) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    const std::string letters = "qwertyuiopasdfghjklzxcvbnm";
    constexpr pc::PcKey kLetterKeys[] = {
        pc::PcKey::kQ, pc::PcKey::kW, pc::PcKey::kE, pc::PcKey::kR, pc::PcKey::kT, pc::PcKey::kY, pc::PcKey::kU,
        pc::PcKey::kI, pc::PcKey::kO, pc::PcKey::kP, pc::PcKey::kA, pc::PcKey::kS, pc::PcKey::kD, pc::PcKey::kF,
        pc::PcKey::kG, pc::PcKey::kH, pc::PcKey::kJ, pc::PcKey::kK, pc::PcKey::kL, pc::PcKey::kZ, pc::PcKey::kX,
        pc::PcKey::kC, pc::PcKey::kV, pc::PcKey::kB, pc::PcKey::kN, pc::PcKey::kM};
    const auto at = letters.find(ch);
    if (at != std::string::npos) return kLetterKeys[at];
    switch (ch) {
      case ';': case ':': return pc::PcKey::kSemicolon;
      case ',': case '<': return pc::PcKey::kComma;
      case '.': case '>': return pc::PcKey::kPeriod;
      case '/': case '?': return pc::PcKey::kSlash;
      case '\'': case '"': return pc::PcKey::kQuote;
      default: return pc::PcKey::kSpace;
    }
  }

  // Answers the start prompt with Space.
  void begin() {
    press_space();
    brelk::startprompt();
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) brelk::playframe();
  }

  // Slot `slot` as a live bomb carrying `ch` at (sx, sy), drawn on both
  // pages so that it moves from the next frame on.
  void place(int slot, char ch, std::int16_t sx, std::int16_t sy, std::int16_t speed = 1) {
    brelk::letters[slot].ch = ch;
    brelk::letters[slot].active = 5;
    brelk::x[slot] = sx;
    brelk::y[slot] = sy;
    brelk::vy[slot] = speed;
    brelk::erasebomb[slot] = 0;
    dos::farfree(brelk::PlanarLetterBitmap[slot]);
    brelk::PlanarLetterBitmap[slot] = brelk::DrawCharBomb(ch, sy);
  }
  // Every slot free and still, as between levels.
  void clear_slots() {
    for (int i = 0; i < brelk::kSlots; ++i) {
      brelk::letters[i].active = 0;
      brelk::erasebomb[i] = 0;
    }
  }

  // The palette index at (px, py) of a page's playfield window, from video memory.
  std::uint8_t page_pixel(int page, int px, int py) {
    const auto offset = static_cast<std::uint16_t>(brelk::PageOffset[page] + py * 80 + px / 4);
    return m.vga().plane_byte(px % 4, offset);
  }
  // The picture the monitor shows now.
  pc::Picture screen() {
    pc::Picture picture;
    m.vga().scan_out(m.now(), picture);
    return picture;
  }
  std::array<std::uint8_t, 3> dac(int entry) { return m.vga().dac_entry(entry); }

  // A key pressed `ms` milliseconds of virtual time from now (for a prompt
  // that a frame is about to show).
  void press_in(int ms, pc::PcKey k) {
    presses_.push_back(m.scheduler().add_source([this, k] { m.press_key(k, {}); }));
    m.scheduler().schedule(presses_.back(), m.now() + ms * pc::kNanosPerMilli);
  }
  std::vector<pc::Scheduler::Source> presses_;
  pc::Scheduler::Source watchdog_;

  // The digits a panel readout shows at (px, py): each 4 x 8 cell compared
  // with the ten digit bitmaps; '?' for a cell that is none of them.
  std::string readout(int px, int py, int digits) {
    std::string s;
    for (int d = 0; d < digits; ++d) {
      // Compare the 4x8 cell with each digit bitmap drawn at the panel's corner.
      int match = -1;
      for (int value = 0; value <= 9 && match < 0; ++value) {
        bool same = true;
        const brelk::PLANAR_BITMAP* digit = brelk::numbers[value];
        for (int row = 0; row < 8 && same; ++row)
          for (int col = 0; col < 4 && same; ++col) {
            const std::uint8_t want = digit->Data()[(col % 4) * digit->Width * digit->Height + row * digit->Width + col / 4];
            const auto offset = static_cast<std::uint16_t>((py + row) * 80 + (px + 5 * d + col) / 4);
            same = m.vga().plane_byte((px + 5 * d + col) % 4, offset) == want;
          }
        if (same) match = value;
      }
      s += match < 0 ? '?' : static_cast<char>('0' + match);
    }
    return s;
  }
};

}  // namespace game_test
