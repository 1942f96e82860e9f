// The keyboard colours that follow the bombs: the colour class of a
// character from its lowest live bomb, the DAC entries written, and
// characters outside the tables.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/BRELK.h"
#include "core/COLORS.h"
#include "tests/core/game_support.h"

namespace {

using brelk::changehighcharcolor;
using brelk::charcolor;

struct KeyColoursTest : game_test::GameFixture {
  // Active 5 marks a live bomb; the cases below use 4 and 3 for exploding ones. Only these three
  // fields are set, so a test that needs the erased state sets erasebomb itself.
  void bomb(int slot, char ch, std::int16_t row, std::int16_t active = 5) {
    brelk::letters[slot].ch = ch;
    brelk::letters[slot].active = active;
    brelk::y[slot] = row;
  }
  // A key's DAC entry number is its character code, so dac('F') reads the colour of the F key.
  std::array<std::uint8_t, 3> dac(int entry) { return m.vga().dac_entry(entry); }
};

// The F bombs in slots 0, 1, ... and the row and colour class that follow.
struct ClassCase {
  const char* name;
  std::vector<std::pair<std::int16_t, std::int16_t>> bombs;  // (y, active)
  std::int16_t lettery;
  std::int16_t colour;
};

struct KeyColourClassTest : KeyColoursTest, ::testing::WithParamInterface<ClassCase> {};

TEST_P(KeyColourClassTest, TheClassFollowsTheLowestLiveBombOfTheCharacter) {
  const ClassCase& c = GetParam();
  int slot = 0;
  for (auto [row, active] : c.bombs) bomb(slot++, 'F', row, active);
  // Row 150 is lower than every F row in the cases, so a search that ignored the character would
  // return 150 here instead of the expected row.
  bomb(17, 'J', 150);  // another character's bomb plays no part
  // The tables start at 0, so even the case without bombs counts as a change, from class 0 to 7.
  EXPECT_EQ(changehighcharcolor('F'), 1);
  EXPECT_EQ(brelk::lettery['F' - 32], c.lettery);
  EXPECT_EQ(charcolor['F' - 32], c.colour);
  EXPECT_EQ(changehighcharcolor('F'), 0) << "no change the second time";
}

// Rows -13 and 59 give class 2, 60 and 119 give 14, and 130 gives 4. With no live bomb the row
// falls back to -15 and the class to 7.
INSTANTIATE_TEST_SUITE_P(
    Bombs, KeyColourClassTest,
    ::testing::Values(ClassCase{"None", {}, -15, 7}, ClassCase{"JustInAt13", {{-13, 5}}, -13, 2},
                      ClassCase{"AtRow59", {{59, 5}}, 59, 2}, ClassCase{"AtRow60", {{60, 5}}, 60, 14},
                      ClassCase{"LowestAtRow119", {{119, 5}, {20, 5}}, 119, 14},
                      ClassCase{"LowestAtRow130", {{130, 5}, {20, 5}}, 130, 4},
                      // The lower one destroyed: exploding slots do not count.
                      ClassCase{"LowerOneExploding", {{130, 4}, {20, 5}}, 20, 2},
                      ClassCase{"BothExploding", {{130, 4}, {20, 3}}, -15, 7}),
    [](const ::testing::TestParamInfo<ClassCase>& info) { return std::string(info.param.name); });

TEST_F(KeyColoursTest, ASlotWhoseExplosionHasEndedIsNotALiveBomb) {
  bomb(0, 'K', 100);
  // Active is still 5, so this flag alone rules the bomb out; otherwise row 100 would give class
  // 14.
  brelk::erasebomb[0] = 1;
  changehighcharcolor('K');
  EXPECT_EQ(charcolor['K' - 32], 7);
}

TEST_F(KeyColoursTest, ChangeColoursWritesOnlyTheFlaggedEntriesInTheirBandColours) {
  bomb(0, 'F', 130);
  bomb(1, 'J', 70);
  bomb(2, 'D', 10);
  // Each call returns 1 when the class changed. K has no bomb but still moves from 0 to 7, which
  // makes the sum 4.
  for (char ch : {'F', 'J', 'D', 'K'}) brelk::colorflag += changehighcharcolor(ch);
  EXPECT_EQ(brelk::colorflag, 4);
  m.vga().set_dac_entry('L', 1, 2, 3);
  brelk::changecolors();
  EXPECT_EQ(dac('F'), (std::array<std::uint8_t, 3>{42, 0, 0}));
  EXPECT_EQ(dac('J'), (std::array<std::uint8_t, 3>{63, 63, 21}));
  EXPECT_EQ(dac('D'), (std::array<std::uint8_t, 3>{0, 42, 0}));
  EXPECT_EQ(dac('K'), (std::array<std::uint8_t, 3>{42, 42, 42}));
  EXPECT_EQ(dac('L'), (std::array<std::uint8_t, 3>{1, 2, 3})) << "not flagged, not written";
  for (bool flag : brelk::changecolor) EXPECT_FALSE(flag);

  // A marker colour the game would not write for F: it survives only if the second call skips the
  // entry.
  m.vga().set_dac_entry('F', 9, 9, 9);
  brelk::changecolors();
  EXPECT_EQ(dac('F'), (std::array<std::uint8_t, 3>{9, 9, 9})) << "flags cleared: nothing written again";
}

// Bombs carrying a line break, a lower-case 'x', a code above 127 and the
// codes just outside the tables, 31 and 99.
struct OutsideCharacterTest : KeyColoursTest, ::testing::WithParamInterface<char> {};

TEST_P(OutsideCharacterTest, CharactersOutsideThirtyTwoToNinetyEightTakeNoPart) {
  const char ch = GetParam();
  bomb(0, ch, 130);
  EXPECT_EQ(changehighcharcolor(ch), 0) << int(ch);
  brelk::findhighesty(ch);
  // The whole table is scanned, because a wrong index could land on another character's entry.
  for (int i = 0; i < brelk::kColorChars; ++i) {
    ASSERT_EQ(brelk::lettery[i], 0) << int(ch);
    ASSERT_EQ(charcolor[i], 0);
    ASSERT_FALSE(brelk::changecolor[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, OutsideCharacterTest,
                         ::testing::Values('\n', 'x', static_cast<char>(200), static_cast<char>(31),
                                           static_cast<char>(99)),
                         [](const ::testing::TestParamInfo<char>& info) {
                           // Going through unsigned char keeps the name free of a minus sign where
                           // char is signed: 200 gives Code200, not Code-56.
                           return "Code" + std::to_string(static_cast<unsigned char>(info.param));
                         });

TEST_F(KeyColoursTest, TheTwoEndsOfTheTablesTakePart) {
  for (char ch : {' ', 'b'}) {
    // Slot 0 is reused, so 'b' replaces the space. Their indexes are 0 and 98 - 32 = 66.
    bomb(0, ch, 130);
    EXPECT_EQ(changehighcharcolor(ch), 1);
    EXPECT_EQ(charcolor[ch - 32], 4);
  }
}

}  // namespace
