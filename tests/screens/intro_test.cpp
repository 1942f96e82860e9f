// The intro: its text, its timed steps in virtual time, and the key checks
// that end it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "panel/GAMEPAL.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/rom_data.h"
#include "pc/runtime.h"
#include "screens/INTRO.h"

namespace {

using pc::kNanosPerMilli;
using pc::Nanos;

// A 1500 ms fade of all 256 entries: 46 updates of two retraces each at the
// 70 Hz of mode 13h, about 1.31 s.
constexpr double kFadeMs = 92 * 1000.0 / 70.086;
constexpr double kToleranceMs = 40;

struct IntroTest : ::testing::Test {
  pc::Machine m;
  pc::MachineScope scope{m};

  bool dac_black() {
    for (int i = 0; i < 256; ++i)
      if (m.vga().dac_entry(i) != std::array<std::uint8_t, 3>{0, 0, 0}) return false;
    return true;
  }
  bool dac_is_game_palette() {
    for (int i = 0; i < 256; ++i) {
      const auto e = m.vga().dac_entry(i);
      for (int c = 0; c < 3; ++c)
        if (e[static_cast<std::size_t>(c)] != brelk::GamePalette[i][c]) return false;
    }
    return true;
  }
  // Runs `fn` at virtual time `at`.
  void at(Nanos at, std::function<void()> fn) {
    events_.push_back(m.scheduler().add_source(std::move(fn)));
    m.scheduler().schedule(events_.back(), at);
  }
  std::vector<pc::Scheduler::Source> events_;
  // Do the cells from (row, column) hold `text` in `colour` on black: strokes
  // for each character but a blank, no other colour anywhere?
  bool text_at(int row, int column, const std::string& text, int colour) {
    const unsigned char* screen = dos::MK_FP(0xA000, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      int ink = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const int v = screen[(row * 8 + y) * 320 + (column + static_cast<int>(i)) * 8 + x];
          if (v == colour) ++ink;
          else if (v != 0) return false;
        }
      if ((ink > 0) != (text[i] != ' ')) return false;
    }
    return true;
  }
};

TEST_F(IntroTest, WithoutKeysRunsAboutEightSecondsAndEndsBlack) {
  const Nanos start = m.now();
  bool black_before_fade = false, bright_after_fade = false, bright_before_fade_out = false;
  // Just after the text is drawn the DAC is black; after the fade-in and
  // through the three pauses the screen is at full brightness.
  at(start + 10 * kNanosPerMilli, [&] { black_before_fade = dac_black(); });
  at(start + static_cast<Nanos>((kFadeMs + 50) * kNanosPerMilli), [&] { bright_after_fade = dac_is_game_palette(); });
  at(start + static_cast<Nanos>((kFadeMs + 4450) * kNanosPerMilli),
     [&] { bright_before_fade_out = dac_is_game_palette(); });

  brelk::IntroCredits();

  const double elapsed_ms = static_cast<double>(m.now() - start) / kNanosPerMilli;
  EXPECT_NEAR(elapsed_ms, 2 * kFadeMs + 3 * 1500 + 500, kToleranceMs);
  EXPECT_TRUE(black_before_fade);
  EXPECT_TRUE(bright_after_fade);
  EXPECT_TRUE(bright_before_fade_out);
  EXPECT_TRUE(dac_black());

  // The fade target is the BIOS default palette of mode 13h.
  const auto& rom = pc::default_palette();
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(brelk::GamePalette[i][c], rom[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);

  // Title, "by", author and version, centred, on black cells.
  EXPECT_TRUE(text_at(5, 14, "BRELK ATTACK", 2));
  EXPECT_TRUE(text_at(7, 19, "by", 2));
  EXPECT_TRUE(text_at(9, 9, "the BRELK ATTACK team", 2));
  EXPECT_TRUE(text_at(16, 14, "Version 1.0", 14));
}

struct KeyCase {
  const char* name;
  double press_ms;        // when the key arrives, from the start of the intro
  double end_ms;          // when the intro is expected to return
  bool bright_at_end;     // palette at full brightness when it returns
  bool taken;             // false: no check follows, the key is left waiting
  pc::KeyStroke stroke;
};

void PrintTo(const KeyCase& k, std::ostream* os) { *os << k.name; }

class IntroKeyTest : public IntroTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(IntroKeyTest, AKeyEndsTheIntroAtTheNextCheckAndIsConsumed) {
  const KeyCase k = GetParam();
  const Nanos start = m.now();
  if (k.press_ms == 0) {
    m.keyboard().push(k.stroke);
  } else {
    at(start + static_cast<Nanos>(k.press_ms * kNanosPerMilli), [&] { m.keyboard().push(k.stroke); });
  }
  // A second key waiting behind it is not taken: the intro takes one key press.
  at(start + static_cast<Nanos>(k.press_ms * kNanosPerMilli) + 1, [&] { m.keyboard().push({0x1E, 'a'}); });

  brelk::IntroCredits();

  const double elapsed_ms = static_cast<double>(m.now() - start) / kNanosPerMilli;
  EXPECT_NEAR(elapsed_ms, k.end_ms, kToleranceMs);
  EXPECT_EQ(k.bright_at_end ? dac_is_game_palette() : dac_black(), true);
  // The whole key press is consumed (both codes of a function key), and
  // nothing more.
  EXPECT_FALSE(m.dos().scan_code_pending());
  ASSERT_EQ(m.keyboard().size(), k.taken ? 1u : 2u);
  EXPECT_EQ(m.keyboard().peek()->ascii, k.taken ? 'a' : k.stroke.ascii);
}

INSTANTIATE_TEST_SUITE_P(
    EachCheck, IntroKeyTest,
    ::testing::Values(
        KeyCase{"WaitingAtStart", 0, 0, false, true, {0x1C, '\r'}},
        KeyCase{"FunctionKeyWaitingAtStart", 0, 0, false, true, {0x3B, 0}},
        KeyCase{"DuringFadeIn", 500, kFadeMs, true, true, {0x39, ' '}},
        KeyCase{"DuringFirstPause", kFadeMs + 700, kFadeMs + 1500, true, true, {0x48, 0}},
        KeyCase{"DuringSecondPause", kFadeMs + 2200, kFadeMs + 3000, true, true, {0x01, 27}},
        KeyCase{"DuringThirdPause", kFadeMs + 3700, kFadeMs + 4500, true, true, {0x10, 'q'}},
        KeyCase{"DuringFadeOut", kFadeMs + 5000, 2 * kFadeMs + 4500, false, true, {0x3C, 0}},
        // No check follows the last pause: the key waits for the next screen.
        KeyCase{"DuringLastPause", 2 * kFadeMs + 4700, 2 * kFadeMs + 5000, false, false, {0x1E, 'A'}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

}  // namespace
