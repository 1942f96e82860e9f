// The main menu: its items, the keys that move the highlight and choose, the
// screens it opens and the item it comes back with, games started from it,
// and the menu shown again after every game without nesting deeper.
#include <algorithm>
#include <string>
#include <vector>

#include "core/GAMEVARS.h"
#include "screens/HISCORE.h"
#include "screens/BOMBFUNC.h"
#include "screens/MAINMENU.h"
#include "screens/SETUP.h"
#include "screens/STORY.h"
#include "tests/screens/screen_support.h"
#include "vga/VGA.h"

namespace {

using namespace screens_test;

const char* const kMenuItems[8] = {
    "Start Game                 1", "Choose starting level      2", "Instructions               3",
    "Setup                      4", "High Scores                5", "Credits                    6",
    "Order Game                 7", "Quit                       8",
};

struct MainMenuTest : ScreenTest {
  void SetUp() override {
    brelk::SetMode13h();
    brelk::frame_skip = 2;
    brelk::v = 1;
    brelk::SlowSprites = TRUE;
    brelk::SoundOn = FALSE;  // quiet games
    // The shipped level script, for the games the menu starts.
    const char* source = std::getenv("BRELK_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "run with BRELK_SOURCE_DIR set to the source folder, as ctest does";
    fs::copy_file(fs::path(source) / "data" / "lev1.dat", dir / "lev1.dat");
  }

  // The eight items at column 5 of rows 6..20, item `lit` in white and the
  // others in red, at full brightness.
  ::testing::AssertionResult menu_shows(const pc::Picture& pic, char lit) {
    for (int i = 0; i < 8; ++i) {
      const auto r = shows(pic, 6 + 2 * i, 5, kMenuItems[i], '1' + i == lit ? kWhite : kRed);
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult menu_shows(char lit) { return menu_shows(picture(), lit); }
  // The highlight is kept for the whole run; a fresh program's menu shows
  // item 1 lit.
  void first_menu_at_item_one() {
    then([&] { EXPECT_TRUE(menu_shows('1')) << screen_text(picture()); });
  }
};

TEST_F(MainMenuTest, TheNavigationKeysMoveTheHighlightRoundEachMenu) {
  struct Case {
    const char* name;
    KeyStroke stroke;
    int step;  // +1 next, -1 previous, 0 none
  };
  const Case cases[] = {
      {"Tab", kTab, +1},       {"Down", kDown, +1}, {"Right", kRight, +1}, {"Shift+Tab", kShiftTab, -1},
      {"Up", kUp, -1},         {"Left", kLeft, -1}, {"Home", kHome, 0},    {"PgDn", kPgDn, 0},
      {"F1", kF1, 0},
  };
  for (const Case& k : cases) {
    for (const char from : {'1', '4', '8'}) {
      SCOPED_TRACE(std::string(k.name) + " from " + from);
      const brelk::KEY_CODE code{k.stroke.scan, k.stroke.ascii};
      const char expected = static_cast<char>('1' + (from - '1' + k.step + 8) % 8);
      brelk::ClearMode13hScreen();
      brelk::drawmenu(from);
      // A mark in the blank corner of every item's first cell: a redraw wipes it.
      unsigned char* screen = dos::MK_FP(0xA000, 0);
      for (int i = 0; i < 8; ++i) screen[(6 + 2 * i) * 8 * 320 + 5 * 8 + 7 * 320 + 7] = 99;
      char item = from;
      brelk::updatemenu(code, &item);
      EXPECT_EQ(item, expected);
      for (int i = 0; i < 8; ++i) {
        const char it = static_cast<char>('1' + i);
        const bool redrawn = k.step != 0 && (it == from || it == expected);
        EXPECT_EQ(screen[(6 + 2 * i) * 8 * 320 + 5 * 8 + 7 * 320 + 7] == 99, !redrawn) << "item " << it;
      }
      if (k.step != 0) {
        screen[(6 + 2 * (from - '1')) * 8 * 320 + 5 * 8 + 7 * 320 + 7] = 0;
        screen[(6 + 2 * (expected - '1')) * 8 * 320 + 5 * 8 + 7 * 320 + 7] = 0;
        EXPECT_TRUE(shows(6 + 2 * (expected - '1'), 5, kMenuItems[expected - '1'], kWhite));
        EXPECT_TRUE(shows(6 + 2 * (from - '1'), 5, kMenuItems[from - '1'], kRed));
      }
      // The four-item menus follow the same rule round 1..4.
      if (from <= '4') {
        const char expected4 = static_cast<char>('1' + (from - '1' + k.step + 4) % 4);
        char setup = from, speed = from;
        brelk::updatesetupmenu(code, &setup);
        brelk::updatespeed(code, &speed);
        EXPECT_EQ(setup, expected4);
        EXPECT_EQ(speed, expected4);
      }
    }
  }
}

TEST_F(MainMenuTest, IgnoredKeysChangeNothingAndEscQuitsAtOnce) {
  brelk::level = 5;
  first_menu_at_item_one();
  for (char c : std::string("90aZ-")) type(key(c), 200);
  type(kSpace, 200);
  type(kBackspace, 200);
  then([&] { EXPECT_TRUE(menu_shows('1')); });
  pc::Nanos esc_typed = 0;
  then([&] { esc_typed = m.now(); });
  type(kEsc, 0);
  ASSERT_TRUE(play([] { brelk::mainmenu(); }));
  EXPECT_LT(m.now() - esc_typed, 5 * pc::kNanosPerMilli) << "no confirmation, no fade";
  EXPECT_EQ(brelk::level, 5) << "no game was started";
  EXPECT_EQ(brelk::GScreenHeight, 200);
}

TEST_F(MainMenuTest, EachScreenReturnsToTheMenuWithItsItem) {
  brelk::DefaultHighScores();
  first_menu_at_item_one();
  // Item 5 by its digit: the hall of fame, and back with item 1.
  type(key('5'));
  then([&] {
    EXPECT_TRUE(shows_centred(3, "***   Hall of Fame   ***", kYellow));
    EXPECT_TRUE(shows(9, 2, " 1. T Dravimor", kYellow)) << "the default table: there is no file";
  });
  type(key('q'));
  then([&] { EXPECT_TRUE(menu_shows('1')); });
  // Item 3 by its digit: the story, and back with item 3, which Enter chooses.
  type(key('3'));
  then([&] { EXPECT_TRUE(shows(24, 1, "Press ESC to return.", kYellow)); });
  type(kEsc);
  then([&] { EXPECT_TRUE(menu_shows('3')); });
  type(kEnter);
  then([&] { EXPECT_TRUE(shows(24, 1, "Press ESC to return.", kYellow)); });
  type(kEsc);
  // Items 4, 6 and 7 come back with the highlight where it was.
  type(kDown);
  then([&] { EXPECT_TRUE(menu_shows('4')); }, 500);
  type(kEnter);
  then([&] { EXPECT_TRUE(shows_centred(5, "GAME SETUP MENU", kRed)); });
  type(kEsc);
  then([&] { EXPECT_TRUE(menu_shows('4')); });
  type(key('6'));
  then([&] { EXPECT_TRUE(shows_centred(3, "BRELK ATTACK", kGreen)); });
  type(kEnter);
  then([&] { EXPECT_TRUE(menu_shows('4')); });
  type(key('7'));
  then([&] { EXPECT_TRUE(shows_centred(3, "Game Ordering Information", kRed)); });
  type(kF1);
  then([&] {
    EXPECT_TRUE(menu_shows('4'));
    EXPECT_FALSE(m.dos().scan_code_pending()) << "the function key is taken whole";
  });
  // Up from 1 wraps to 8, and Enter on item 8 quits.
  for (const KeyStroke k : {kUp, kUp, kUp, kShiftTab}) type(k, 200);
  then([&] { EXPECT_TRUE(menu_shows('8')); }, 500);
  type(kEnter);
  ASSERT_TRUE(play([] { brelk::mainmenu(); }));
  EXPECT_FALSE(fs::exists(dir / "HI_SCORE.DAT")) << "viewing the hall of fame writes nothing";
}

TEST_F(MainMenuTest, AfterAGameTheMenuComesBackWithTheItemThatStartedIt) {
  struct Game {
    const char* name;
    std::vector<KeyStroke> keys;  // from item 1
    int level;
    char lit_after;
  };
  const Game games[] = {
      {"Start Game", {key('1')}, 1, '1'},
      {"a valid starting level", {key('2'), key('7'), kEnter}, 7, '2'},
      {"a starting level out of range", {kDown, kEnter, key('1'), key('3'), kEnter}, 1, '1'},
      {"no digits at all", {key('2'), kEnter}, 1, '1'},
      {"Enter on item 1", {kEnter}, 1, '1'},
  };
  first_menu_at_item_one();
  for (const Game& g : games) {
    for (const KeyStroke& s : g.keys) type(s, 300);
    // At the game's start prompt, on the playfield.
    then([&, g] {
      EXPECT_EQ(brelk::GScreenHeight, 240) << g.name;
      EXPECT_EQ(brelk::level, g.level) << g.name;
    }, 3000);
    type(kEsc, 0);
    then([&, g] {
      EXPECT_TRUE(menu_shows(g.lit_after)) << g.name;
      if (g.lit_after == '2') m.keyboard().push(kUp);
    }, 4000);
    then([&] { EXPECT_TRUE(menu_shows('1')); }, 500);
  }
  type(kEsc);
  ASSERT_TRUE(play([] { brelk::mainmenu(); }));
  // Every game offered its score (0) to the hall of fame, which was saved.
  EXPECT_EQ(read_file("HI_SCORE.DAT").substr(0, 29), "T Dravimor           100000\r\n");
}

TEST_F(MainMenuTest, AGoodScoreIsNamedAfterTheGameAndShownInTheHallOfFame) {
  std::string table;
  for (int i = 0; i < 10; ++i) {
    char line[40];
    std::snprintf(line, sizeof line, "%-20s %d\r\n", ("Player " + std::to_string(i)).c_str(), 50 - 10 * i);
    table += line;
  }
  write_file("HI_SCORE.DAT", table);  // the tenth has -40: a game quitted at once enters
  first_menu_at_item_one();
  type(key('1'));
  type(kEsc, 3000);
  then([&] {
    // Score 0 goes below the 0 of "Player 5", the older entry, in slot 6.
    EXPECT_TRUE(shows(15, 2, " 7. \x7F", kYellow));
  }, 3000);
  type("Zed");
  type(kEnter);
  then([&] { EXPECT_TRUE(menu_shows('1')); }, 3000);
  type(key('5'));
  then([&] {
    EXPECT_TRUE(shows(15, 2, " 7. Zed" + std::string(17 + 2 + 9, ' ') + "0", kYellow));
    EXPECT_TRUE(shows(18, 2, "10. Player 8" + std::string(12 + 2 + 7, ' ') + "-30", kYellow));
  });
  type(kEsc);
  type(kEsc);
  ASSERT_TRUE(play([] { brelk::mainmenu(); }));
  const std::string saved = read_file("HI_SCORE.DAT");
  EXPECT_NE(saved.find("Player 5             0\r\nZed                  0\r\nPlayer 6             -10\r\n"),
            std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("Player 9"), std::string::npos);
}

TEST_F(MainMenuTest, AThousandGamesInARowUseNoMoreStackThanOne) {
  // Where the stack is while the menu waits for a key: the same after every
  // game if the menu is shown again from a loop, deeper by a game's calls
  // each time if the game showed it from inside.
  std::vector<std::uintptr_t> depth;
  auto note_depth = [&] {
    volatile char here = 0;
    depth.push_back(reinterpret_cast<std::uintptr_t>(&here));
  };
  first_menu_at_item_one();
  constexpr int kGames = 1000;
  for (int i = 0; i < kGames; ++i) {
    then(note_depth, 2000);
    type(key('1'), 0);
    type(kEsc, 2000);
  }
  then(note_depth, 3000);
  type(kEsc, 0);
  ASSERT_TRUE(play([] { brelk::mainmenu(); }));
  ASSERT_EQ(depth.size(), static_cast<std::size_t>(kGames + 1));
  // The machine's own calls under the wait differ by a few hundred bytes
  // with the way the wait is left; a game nested inside the last would add
  // at least its frames, a thousand times over.
  const auto [low, high] = std::minmax_element(depth.begin(), depth.end());
  EXPECT_LT(*high - *low, 4096u) << "game " << (low - depth.begin()) << " to game " << (high - depth.begin());
}

}  // namespace
