// The instruction and story pages with their paging, the credits and the
// information screen; and what a fresh run shows first in each menu.
#include <string>
#include <system_error>

#include "assets/PAGEKEYS.h"
#include "screens/BOMBFUNC.h"
#include "screens/MAINMENU.h"
#include "screens/SETUP.h"
#include "screens/STORY.h"
#include "tests/screens/screen_support.h"
#include "vga/VGA.h"

namespace {

using namespace screens_test;

struct StoryTest : ScreenTest {
  void SetUp() override { brelk::SetMode13h(); }

  // Does the picture hold `art` at (x, y), its colour-0 pixels showing what
  // lies beneath (here: not yellow)?
  static bool art_at(const pc::Picture& pic, brelk::LINEAR_BITMAP* art, int x, int y) {
    const int w = art->Width, h = art->Height;
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        const int want = art->Data()[r * w + c];
        const int got = pic.pixels[static_cast<std::size_t>((y + r) * 320 + x + c)];
        if (want != 0 ? got != want : got == 14) return false;
      }
    return true;
  }
  // Which page the screen shows, by its first line: 0, 1, 2, or -1.
  int page_shown(const pc::Picture& pic) {
    if (shows_centred(pic, 3, "INSTRUCTIONS", kYellow)) return 0;
    if (shows_centred(pic, 2, "*** Brelk Attack ***", kYellow)) return 1;
    if (shows(pic, 3, 1, "The computer assumes that the users", kYellow)) return 2;
    return -1;
  }
  // The page on the screen, its paging pictures and its last line.
  void expect_page(int page) {
    const pc::Picture pic = picture();
    EXPECT_EQ(page_shown(pic), page) << screen_text(pic);
    EXPECT_TRUE(shows(pic, 24, 1, "Press ESC to return.", kYellow));
    EXPECT_EQ(art_at(pic, brelk::PG_DOWN, 290, 190), page < 2) << "PgDn picture on page " << page;
    EXPECT_EQ(art_at(pic, brelk::PG_UP, 260, 190), page > 0) << "PgUp picture on page " << page;
  }
};

TEST_F(StoryTest, PgUpAndPgDnTurnThePagesWithinTheThreeAndOnlyEscLeaves) {
  then([&] { expect_page(0); });  // the first time in a program
  type(kPgUp);  // nothing before page 0
  then([&] { expect_page(0); });
  type(kPgDn);
  then([&] {
    expect_page(1);
    EXPECT_TRUE(shows_all({{5, 1, "In BRELK ATTACK the computer uses", kYellow},
                           {15, 1, "gets when is is destroyed.  If all", kYellow},
                           {18, 1, "the player gets an extra shield.", kYellow}}));
  });
  type(kPgDn);
  then([&] {
    expect_page(2);
    EXPECT_TRUE(shows_all({{9, 1, "'F' and 'J' so that the user can easily", kYellow},
                           {11, 1, "center of the keyboard.", kYellow}}));
  });
  // Nothing after page 2; letters, Enter, digits and other keys do nothing.
  for (const KeyStroke k : {kPgDn, key('a'), kEnter, key('1'), kSpace, kDown, kF1}) type(k, 300);
  then([&] { expect_page(2); });
  type(kEsc);
  ASSERT_TRUE(play([] { brelk::draw_story(); }));
  // Back on a new backdrop with the main menu's items, item 3 highlighted,
  // at full brightness.
  EXPECT_TRUE(shows(10, 5, "Instructions               3", kWhite));
  EXPECT_TRUE(shows(6, 5, "Start Game                 1", kRed));

  // The page is remembered: the next visit opens page 2, after a fade-in.
  bool black_at_first = false;
  then([&] { expect_page(2); });
  type(kEsc);
  const pc::Nanos start = m.now();
  const auto look = m.scheduler().add_source([&] { black_at_first = dac_black(); });
  m.scheduler().schedule(look, start + 5 * pc::kNanosPerMilli);
  ASSERT_TRUE(play([] { brelk::draw_story(); }));
  EXPECT_TRUE(black_at_first);
}

TEST_F(StoryTest, TheInstructionsPageListsThePlayKeys) {
  then([&] {
    EXPECT_TRUE(shows_all({{7, 0, "Press:", kYellow},
                           {9, 5, "F1 to toggle sound on and off", kYellow},
                           {11, 5, "F2 to toggle sprite movement speed ", kYellow},
                           {12, 5, "   to high or low", kYellow},
                           {14, 5, "F3 decrease game speed", kYellow},
                           {16, 5, "F4 increase game speed", kYellow},
                           {18, 5, "ESCape to quit current game ", kYellow},
                           {20, 5, "ENTER to replay previous level", kYellow}}));
  });
  type(kEsc);
  ASSERT_TRUE(play([] { brelk::draw_story(); }));
}

TEST_F(StoryTest, APageOutsideTheThreeIsOnlyTheBackdrop) {
  brelk::draw_story_page(3);
  const pc::Picture pic = picture();
  for (int r = 0; r < 25; ++r) EXPECT_EQ(row_text(pic, r), "") << r;
}

TEST_F(StoryTest, CreditsAndInformationReturnOnAnyKeyTakenWhole) {
  struct Screen {
    const char* name;
    void (*run)();
    std::function<void(const pc::Picture&)> look;
  };
  const Screen screens[] = {
      {"credits", brelk::Credits,
       [&](const pc::Picture& pic) {
         EXPECT_TRUE(shows_all(pic, {{3, kCentred, "BRELK ATTACK", kGreen},
                                     {5, kCentred, "Program code: the BRELK ATTACK team", kYellow},
                                     {7, kCentred, "Sound effects: the BRELK ATTACK team", kRed},
                                     {9, 2, "Note:", kBlue},
                                     {23, 3, "Press ESCape to return to Main Menu", kRed}}));
         for (int r = 10; r <= 20; ++r) {
           EXPECT_EQ(cell(pic, r, 2).rgb, kBlue) << "note line " << r;
           EXPECT_LE(row_text(pic, r).size(), 40u);
         }
       }},
      {"information", brelk::OrderGame,
       [&](const pc::Picture& pic) {
         EXPECT_TRUE(shows_all(pic, {{1, kCentred, "BRELK ATTACK", kRed},
                                     {3, kCentred, "Game Ordering Information", kRed},
                                     {24, 3, "Press ESCape to return to Main Menu", kRed}}));
         for (int r : {5, 6, 7, 8, 9, 10, 11, 14, 15, 16}) EXPECT_EQ(cell(pic, r, 3).rgb, kYellow) << r;
         for (int r : {18, 19, 20}) EXPECT_EQ(cell(pic, r, 5).rgb, kYellow) << r;
         std::string body;
         for (int r = 5; r <= 20; ++r) body += row_text(pic, r) + " ";
         for (const char* fact : {"free software", "MIT licence", "scripts/play", "HI_SCORE.DAT", "SETTINGS.DAT",
                                  "brelk-attack", "~/.local/share"})
           EXPECT_NE(body.find(fact), std::string::npos) << fact << "\n" << screen_text(pic);
       }},
  };
  for (const Screen& s : screens) {
    for (const KeyStroke k : {kEsc, kEnter, key('x'), kF10, kAltB}) {
      SCOPED_TRACE(std::string(s.name) + " " + std::to_string(k.scan));
      then([&] { s.look(picture()); });
      type(k);
      ASSERT_TRUE(play(s.run));
      EXPECT_FALSE(m.dos().scan_code_pending()) << "the key is taken whole";
      EXPECT_EQ(m.keyboard().size(), 0u);
      EXPECT_EQ(row_text(3), "") << "a new backdrop for the menu";
    }
  }
}

// A run of the program starts every menu at its first item and the story at
// its first page; the test runs in a process of its own, so that no earlier
// test has moved them.
TEST_F(StoryTest, AFreshRunStartsEachMenuAtItsFirstItemAndTheStoryAtItsFirstPage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        brelk::SetMode13h();
        bool ok = true;
        // Main menu item 1, setup item 1, story page 0.
        then([&] { ok &= cell(picture(), 6, 5).rgb == kWhite && cell(picture(), 8, 5).rgb == kRed; });
        type(key('4'));
        then([&] { ok &= cell(picture(), 9, 5).rgb == kWhite && cell(picture(), 11, 5).rgb == kRed; });
        type(kEsc);
        type(key('3'));
        then([&] { ok &= page_shown(picture()) == 0; });
        type(kEsc);
        type(kEsc);
        ok &= play([] { brelk::mainmenu(); });
        // _Exit skips the fixture's destructor: remove its scratch folder here.
        std::error_code ec;
        fs::remove_all(scratch.path(), ec);
        std::_Exit(ok && !::testing::Test::HasFailure() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
