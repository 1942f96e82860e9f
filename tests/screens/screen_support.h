// What the menu tests share: a fresh machine on a game folder of its own,
// keys typed in virtual time while a screen waits for them, and the text a
// player reads off the picture the VGA scans out (characters decoded from
// the 8x8 glyphs, colours as the monitor shows them).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "panel/GAMEPAL.h"
#include "pc/keyboard.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/rom_data.h"
#include "pc/runtime.h"
#include "pc/vga/vga.h"
#include "tests/support/scratch.h"

namespace screens_test {

namespace fs = std::filesystem;
using pc::KeyStroke;

// Keys as the BIOS stores them: scan code, character code.
inline constexpr KeyStroke kEsc{0x01, 27}, kEnter{0x1C, 13}, kTab{0x0F, 9}, kShiftTab{0x0F, 0}, kUp{0x48, 0},
    kDown{0x50, 0}, kLeft{0x4B, 0}, kRight{0x4D, 0}, kHome{0x47, 0}, kPgUp{0x49, 0}, kPgDn{0x51, 0}, kF1{0x3B, 0},
    kF10{0x44, 0}, kSpace{0x39, ' '}, kBackspace{0x0E, 8};
// Alt+B: character code 0, scan code 30h, which is the character code of '0'.
inline constexpr KeyStroke kAltB{0x30, 0};

// The stroke that types the printable character `c` on the US keyboard.
inline KeyStroke key(char c) {
  const auto typed = pc::key_for_char(static_cast<unsigned char>(c));
  pc::Modifiers mods;
  mods.shift = typed->shift;
  return *pc::translate_key(typed->key, mods);
}

// RGB of the colours the screens use, under the BIOS default palette.
inline constexpr std::uint32_t kBlue = 0x0000AA, kGreen = 0x00AA00, kRed = 0xAA0000, kYellow = 0xFFFF55,
                               kWhite = 0xFFFFFF;

// A line of text a screen shows: its row, its first column (kCentred: as
// CenterString places it), the text and the colour of its strokes.
inline constexpr int kCentred = -1;
struct TextAt {
  int row;
  int column;
  std::string text;
  std::uint32_t rgb;
};

// Thrown when a screen still waits for keys after the script has ended.
struct ScriptExhausted {};

struct ScreenTest : ::testing::Test {
  test_support::ScratchDir scratch;
  fs::path dir = scratch.path();
  pc::Machine m;
  pc::MachineScope scope;

  ScreenTest() : m(config_for(dir)), scope(m) {}
  static pc::MachineConfig config_for(const fs::path& d) {
    pc::MachineConfig config;
    config.directory = d;
    return config;
  }

  // ---- Files of the game folder ----
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) {
    return test_support::read_file(dir / name);
  }
  std::vector<std::string> folder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // ---- Keys in virtual time ----
  // A script of steps: a key, typed once the previous one has been taken and
  // `after_ms` have passed (time enough for any screen to finish drawing and
  // fading), or a look at the machine at that moment.
  struct Step {
    double after_ms;
    bool is_key;
    KeyStroke stroke;
    std::function<void()> look;
  };
  std::deque<Step> steps;
  static constexpr double kKeyGapMs = 2500;

  void type(KeyStroke k, double after_ms = kKeyGapMs) { steps.push_back({after_ms, true, k, {}}); }
  void type(const std::string& text, double after_ms = 300) {
    for (char c : text) type(key(c), after_ms);
  }
  void then(std::function<void()> look, double after_ms = kKeyGapMs) {
    steps.push_back({after_ms, false, {}, std::move(look)});
  }

  // Runs `fn` while the script is played; true if it returned with every step
  // played. A screen that waits for more keys than the script has fails the
  // test instead of waiting for ever.
  bool play(const std::function<void()>& fn) {
    // The feeder of this call only: the one of an earlier call is removed.
    blocked_ = false;
    idle_ticks_ = 0;
    feeder_ = m.scheduler().add_source([this] {
      const pc::Scheduler::Source& feeder = feeder_;
      if (steps.empty()) {
        if (++idle_ticks_ > 20) throw ScriptExhausted{};
        m.scheduler().schedule(feeder, m.now() + 1000 * pc::kNanosPerMilli);
        return;
      }
      if (m.keyboard().size() > 0 || m.dos().scan_code_pending()) {
        // The last key has not been taken yet: the next step's time counts
        // from when it is.
        blocked_ = true;
        m.scheduler().schedule(feeder, m.now() + 10 * pc::kNanosPerMilli);
        return;
      }
      if (blocked_) {
        blocked_ = false;
        m.scheduler().schedule(feeder, m.now() + static_cast<pc::Nanos>(steps.front().after_ms * pc::kNanosPerMilli));
        return;
      }
      Step step = std::move(steps.front());
      steps.pop_front();
      if (step.is_key) m.keyboard().push(step.stroke);
      else step.look();
      const double next = steps.empty() ? 1000 : steps.front().after_ms;
      m.scheduler().schedule(feeder, m.now() + static_cast<pc::Nanos>(next * pc::kNanosPerMilli));
    });
    const double first = steps.empty() ? 1000 : steps.front().after_ms;
    m.scheduler().schedule(feeder_, m.now() + static_cast<pc::Nanos>(first * pc::kNanosPerMilli));
    bool exhausted = false;
    try {
      fn();
    } catch (const ScriptExhausted&) {
      exhausted = true;
    }
    feeder_.reset();
    if (exhausted) {
      ADD_FAILURE() << "the screen still waits for a key after the script";
      return false;
    }
    EXPECT_TRUE(steps.empty()) << steps.size() << " steps left when the screen returned";
    return steps.empty();
  }
  pc::Scheduler::Source feeder_;
  bool blocked_ = false;
  int idle_ticks_ = 0;

  // ---- What the player sees ----
  pc::Picture picture() {
    pc::Picture pic;
    m.vga().scan_out(m.now(), pic);
    return pic;
  }

  static const std::map<pc::Glyph, char>& glyphs() {
    static const std::map<pc::Glyph, char> table = [] {
      std::map<pc::Glyph, char> t;
      const auto& font = pc::font8x8();
      for (int c = 32; c < 127; ++c) t.emplace(font[static_cast<std::size_t>(c)], static_cast<char>(c));
      for (int c = 1; c < 256; ++c) t.emplace(font[static_cast<std::size_t>(c)], static_cast<char>(c));
      return t;
    }();
    return table;
  }

  // One text cell as the player sees it: its character (' ' for a blank
  // cell or the star backdrop, '?' for anything that is no glyph in one
  // colour) and the colour of its strokes.
  struct Cell {
    char ch = ' ';
    std::uint32_t rgb = 0;
  };
  static Cell cell(const pc::Picture& pic, int row, int column) {
    pc::Glyph bits{};
    int ink = -1;
    bool backdrop = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int index = pic.pixels[static_cast<std::size_t>((row * 8 + y) * pic.width + column * 8 + x)];
        if (index == 0) continue;
        if (index == 16 || index == 7 || index == 8) {
          backdrop = true;
          continue;
        }
        if (ink >= 0 && index != ink) return {'?', 0};
        ink = index;
        bits[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    if (ink < 0) return {' ', 0};
    if (backdrop) return {'?', 0};
    const auto it = glyphs().find(bits);
    return {it == glyphs().end() ? '?' : it->second, pic.palette[static_cast<std::size_t>(ink)]};
  }
  // A row of text, trailing blanks removed.
  static std::string row_text(const pc::Picture& pic, int row) {
    std::string s;
    for (int c = 0; c < 40; ++c) s += cell(pic, row, c).ch;
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string row_text(int row) { return row_text(picture(), row); }
  // The whole screen's text, one line per row, for failure messages.
  static std::string screen_text(const pc::Picture& pic) {
    std::string s;
    for (int r = 0; r < 25; ++r) s += std::to_string(r) + ": " + row_text(pic, r) + "\n";
    return s;
  }

  // "" if the screen shows `text` from (row, column), every stroke in
  // `rgb`; else the first cell that differs.
  static std::string mismatch(const pc::Picture& pic, int row, int column, const std::string& text,
                              std::uint32_t rgb) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const Cell c = cell(pic, row, column + static_cast<int>(i));
      if (c.ch != text[i] || (text[i] != ' ' && c.rgb != rgb)) {
        std::ostringstream why;
        why << "row " << row << " column " << column + static_cast<int>(i) << ": '" << c.ch << "' in " << std::hex
            << c.rgb << " where \"" << text << "\" in " << rgb << " should be\n";
        return why.str();
      }
    }
    return "";
  }
  // Does the screen show `text` from (row, column), every stroke in `rgb`?
  ::testing::AssertionResult shows(const pc::Picture& pic, int row, int column, const std::string& text,
                                   std::uint32_t rgb) {
    const std::string why = mismatch(pic, row, column, text, rgb);
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why << screen_text(pic);
  }
  ::testing::AssertionResult shows(int row, int column, const std::string& text, std::uint32_t rgb) {
    return shows(picture(), row, column, text, rgb);
  }
  // The same, centred as CenterString places it.
  ::testing::AssertionResult shows_centred(const pc::Picture& pic, int row, const std::string& text,
                                           std::uint32_t rgb) {
    return shows(pic, row, (40 - static_cast<int>(text.size())) / 2, text, rgb);
  }
  ::testing::AssertionResult shows_centred(int row, const std::string& text, std::uint32_t rgb) {
    return shows_centred(picture(), row, text, rgb);
  }
  // Does the screen show every line of the table? Each line that it does
  // not show is named, then the screen once.
  ::testing::AssertionResult shows_all(const pc::Picture& pic, const std::vector<TextAt>& lines) {
    std::string why;
    for (const TextAt& line : lines) {
      const int column = line.column == kCentred ? (40 - static_cast<int>(line.text.size())) / 2 : line.column;
      why += mismatch(pic, line.row, column, line.text, line.rgb);
    }
    if (why.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why << screen_text(pic);
  }
  ::testing::AssertionResult shows_all(const std::vector<TextAt>& lines) { return shows_all(picture(), lines); }

  // Is the whole DAC black (a faded-out screen)?
  bool dac_black() {
    for (int i = 0; i < 256; ++i)
      if (m.vga().dac_entry(i) != std::array<std::uint8_t, 3>{0, 0, 0}) return false;
    return true;
  }
};

}  // namespace screens_test
