// The level script read into the letter list: where each level starts, what
// a short or badly broken file gives, the starting level, the missing file.
#include <gtest/gtest.h>

#include <string>

#include "core/LETTERS.h"
#include "tests/core/game_support.h"

namespace {

using brelk::NODE;

struct LetterListTest : game_test::GameFixture {
  // The list's characters after the sentinel, and its length.
  std::string list_text() {
    std::string s;
    for (NODE* n = brelk::head->next; n != nullptr; n = n->next) s += n->ch;
    return s;
  }
  // Stays -1 unless loadletters terminates the program, which arrives here as an exception
  // carrying the exit code.
  int ended = -1;
  void load(std::int16_t level) {
    try {
      brelk::loadletters(level);
    } catch (const pc::ProgramTerminated& t) {
      ended = t.exit_code;
    }
  }
  // Frees whatever list the test leaves behind; a test that releases the head itself must set it
  // to null.
  ~LetterListTest() override {
    if (brelk::head != nullptr) brelk::freeletters();
  }
};

TEST_F(LetterListTest, TwelveLevelsOfNinetyEightAndAFinalLineBreakNeverDealt) {
  const std::string script = game_test::script_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ;:,./<>?");
  write_script(script);
  load(1);
  ASSERT_EQ(brelk::head->ch, '/');
  EXPECT_EQ(list_text(), script) << "1177 nodes after the sentinel, the last the line break";
  for (int level = 1; level <= 12; ++level) {
    ASSERT_EQ(brelk::level_ptr[level - 1]->ch, script[static_cast<std::size_t>((level - 1) * 98)]) << level;
    // 98 characters from a level's first node reach the next level's first.
    NODE* n = brelk::level_ptr[level - 1];
    // From level 12's first node, index 1078, 98 steps reach index 1176, the final line break,
    // which has no level_ptr entry to compare with.
    for (int i = 0; i < 98; ++i) n = n->next;
    if (level < 12) EXPECT_EQ(n, brelk::level_ptr[level]);
    else EXPECT_EQ(n->ch, '\n');
  }
  EXPECT_EQ(brelk::current, brelk::level_ptr[0]);
  EXPECT_EQ(brelk::startingkills, 0);
}

TEST_F(LetterListTest, ALineBreakEvery97CharactersBecomesALevelCharacter) {
  // Each row is 98 characters long, so the breaks fall at 97, 195 and so on, the last place of
  // each level. Thirteen rows make 1274 characters, of which 1177 are read.
  std::string script;
  while (script.size() < 1177) script += std::string(97, 'F') + "\n";
  write_script(script);
  load(1);
  const std::string text = list_text();
  ASSERT_EQ(text.size(), 1177u);
  for (int level = 1; level <= 12; ++level) EXPECT_EQ(text[static_cast<std::size_t>(level * 98 - 1)], '\n') << level;
}

TEST_F(LetterListTest, AShortFileRepeatsItsLastCharacterAndAnEmptyOneTheLastOfTheGameBefore) {
  write_script("FJK");
  load(1);
  EXPECT_EQ(list_text(), "FJK" + std::string(1174, 'K'));
  brelk::freeletters();

  // Relies on the load above: its last character, K, is what fills all 1177 nodes here.
  write_script("");
  load(1);
  EXPECT_EQ(list_text(), std::string(1177, 'K')) << "c keeps its value between games";
}

TEST_F(LetterListTest, StartingAtLevelFiveDealsFromCharacter392) {
  const std::string script = game_test::script_of("ASDFGHJKL");
  write_script(script);
  load(5);
  EXPECT_EQ(brelk::current, brelk::level_ptr[4]);
  // Four levels of 98 characters come before level 5, hence 392 for both the position and
  // startingkills.
  EXPECT_EQ(brelk::current->ch, script[392]);
  EXPECT_EQ(brelk::startingkills, 392);
}

TEST_F(LetterListTest, AMissingFileEndsTheProgramWithItsMessageAndCodeZero) {
  // No script has been written, so the open fails.
  load(1);
  EXPECT_EQ(ended, 0);
  std::string line;
  for (int column = 0; column < 22; ++column) line += static_cast<char>(m.bios().text_char(0, column));
  EXPECT_EQ(line, "Error opening lev1.dat");
  EXPECT_EQ(m.bios().cursor_row(), 1) << "and a line break";
  // The load stopped with head already set. It is released by hand and cleared so that the
  // destructor does not free it a second time.
  brelk::freenode(brelk::head);
  brelk::head = nullptr;
}

}  // namespace
