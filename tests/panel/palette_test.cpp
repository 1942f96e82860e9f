// The game palette: the working palette's contents, the setters that write
// the DAC directly, and the palette set-up of a game.
#include <gtest/gtest.h>

#include "pc/rom_data.h"
#include "tests/panel/panel_support.h"
#include "vga/PALETTE.h"

namespace brelk_test {
namespace {

using namespace brelk;

// Checks which colours end up in the working palette p and which go straight to the DAC.
// SetPalettes has to fill p without an upload, while the single-entry setters have to do the
// reverse. The set-up of a whole game combines both, so its test compares the final DAC with a mix
// of the default palette, p and fixed colours. It also uses a port trace to show that the two
// block uploads begin at separate retraces. Marking the DAC and staining p beforehand makes an
// unwanted write, or a lacking one, visible.
TEST_F(PanelTest, SetPalettesWritesTheKeysTheShieldsAndTheFlamesIntoThePaletteOnly) {
  mark_dac();
  SetPalettes(p);
  for (int i = 0; i < 256; ++i) {
    Rgb want{0, 0, 0};
    if ((i >= 31 && i <= 96) || (i >= 123 && i <= 126)) want = {21, 21, 63};
    if (i >= 238 && i <= 249) {
      const std::uint8_t greys[12] = {42, 44, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60};
      want = {greys[i - 238], greys[i - 238], greys[i - 238]};
    }
    if (i == 250) want = {42, 21, 0};
    if (i == 251) want = {42, 0, 0};
    ASSERT_EQ(entry(p, i), want) << "entry " << i;
    ASSERT_EQ(dac(i), (Rgb{1, 2, 3})) << "no upload, entry " << i;
  }
}

struct SetterCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table below cannot capture anything; they
  // reach p directly and fix the entry number themselves.
  void (*set)();
  int index;
  Rgb colour;
};
// GoogleTest finds this by argument lookup and prints the name of a failing case instead of its
// raw bytes.
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

class SetterTest : public PanelTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SetterTest, WritesOneDacEntryAndLeavesThePaletteAlone) {
  const SetterCase& c = GetParam();
  mark_dac();
  // The value 7 occurs neither in the mark nor in an expected colour, so a setter that also wrote
  // to p would be noticed.
  for (int i = 0; i < 256; ++i) p[i][0] = p[i][1] = p[i][2] = 7;
  c.set();
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(dac(i), (i == c.index ? c.colour : Rgb{1, 2, 3})) << "entry " << i;
    ASSERT_EQ(entry(p, i), (Rgb{7, 7, 7})) << "entry " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Setters, SetterTest,
    ::testing::Values(SetterCase{"set16black", [] { set16black(p); }, 16, {0, 0, 0}},
                      SetterCase{"set6white", [] { set6white(p); }, 6, {50, 50, 50}},
                      SetterCase{"BlackEntry", [] { BlackEntry(p, 9); }, 9, {0, 0, 0}},
                      SetterCase{"GreyEntry", [] { GreyEntry(p, 8); }, 8, {21, 21, 21}},
                      SetterCase{"RedEntry", [] { RedEntry(p, 4); }, 4, {42, 0, 0}},
                      SetterCase{"GoldEntry", [] { GoldEntry(p, 17); }, 17, {60, 60, 15}},
                      SetterCase{"BrightRedEntry", [] { BrightRedEntry(p, 4); }, 4, {62, 5, 15}}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

TEST_F(PanelTest, Grey9To11SetsThreeShadingGreys) {
  mark_dac();
  Grey9_11();
  EXPECT_EQ(dac(8), (Rgb{1, 2, 3}));
  EXPECT_EQ(dac(9), (Rgb{24, 24, 24}));
  EXPECT_EQ(dac(10), (Rgb{27, 27, 27}));
  EXPECT_EQ(dac(11), (Rgb{30, 30, 30}));
  EXPECT_EQ(dac(12), (Rgb{1, 2, 3}));
}

TEST_F(PanelTest, GameSetUpLoadsTheGamesEntriesAtTwoRetracesAndKeepsTheDefaults) {
  // A previous game's lit keys and lost shields in p.
  p[70][0] = p[70][1] = p[70][2] = 42;
  // Leftovers that the set-up must overwrite: entry 70 is the lit key F, entry 249 the stripe of a
  // lost shield.
  p[249][0] = p[249][1] = p[249][2] = 0;
  m.start_port_trace();
  SetUpGamePalette();
  const auto trace = m.take_port_trace();

  const auto& rom = pc::default_palette();
  for (int i = 0; i < 256; ++i) {
    // Each expectation starts from the default colour, and the conditions below replace it for the
    // entries the game loads. They cover separate entries, so their order does not matter.
    Rgb want{rom[static_cast<std::size_t>(i)][0], rom[static_cast<std::size_t>(i)][1], rom[static_cast<std::size_t>(i)][2]};
    if (i >= 28 && i <= 126) want = entry(p, i);  // 28..30 and 97..122 are black in p
    if (i == 250 || i == 251) want = entry(p, i);
    if (i == 6) want = {50, 50, 50};
    if (i == 16) want = {0, 0, 0};
    if (i >= 9 && i <= 11) want = {static_cast<std::uint8_t>(24 + 3 * (i - 9)), static_cast<std::uint8_t>(24 + 3 * (i - 9)), static_cast<std::uint8_t>(24 + 3 * (i - 9))};
    ASSERT_EQ(dac(i), want) << "entry " << i;
  }
  EXPECT_EQ(entry(p, 70), (Rgb{21, 21, 63})) << "keys start unlit";
  EXPECT_EQ(entry(p, 249), (Rgb{60, 60, 60})) << "shield greys restored";
  // p holds grey 60 here, but the DAC still has the default colour: the set-up uploads no shield
  // entry.
  EXPECT_EQ(dac(249), (Rgb{rom[249][0], rom[249][1], rom[249][2]})) << "the shield entries are left to the retrace interrupt";
  EXPECT_EQ(dac(31), (Rgb{21, 21, 63}));
  EXPECT_EQ(dac(100), (Rgb{0, 0, 0}));

  // The two block uploads start right at the beginning of a retrace each.
  std::vector<pc::Nanos> block_starts;
  for (const auto& a : trace)
    if (a.write && a.port == 0x3C8 && (a.value == 28 || a.value == 123)) block_starts.push_back(a.at);
  ASSERT_EQ(block_starts.size(), 2u);
  for (pc::Nanos t : block_starts) {
    // The search starts 30 microseconds early so that it finds the retrace the upload belongs to.
    // Starting at t could already give the following one. The margin has to stay larger than the
    // 20 microseconds allowed below.
    const pc::Nanos retrace = m.vga().next_retrace_start(t - 30 * pc::kNanosPerMicro);
    EXPECT_LE(t - retrace, 20 * pc::kNanosPerMicro);
    EXPECT_GE(t, retrace);
  }
  // Two uploads within one retrace would both be followed by the same next retrace.
  EXPECT_NE(m.vga().next_retrace_start(block_starts[0]), m.vga().next_retrace_start(block_starts[1]))
      << "two different retraces";
}

}  // namespace
}  // namespace brelk_test
