// The setup menu and its screens, the settings file, and the starting-level
// prompt.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GAMEVARS.h"
#include "formats/settings_lines.h"
#include "screens/SETUP.h"
#include "tests/screens/screen_support.h"
#include "vga/VGA.h"

namespace {

using namespace screens_test;

// The digit that ends each text is also the key that picks the item, and it is how items() names
// the lit one. The position in the array fixes the row, so the order here is the order on the
// screen.
const char* const kSetupItems[4] = {"Game Speed              1", "Sprite Speed            2",
                                    "Sound on / off          3", "Save Settings           4"};
// Item n stores frame_skip n - 1, so the array index is the stored speed: 0 is very fast, 3 is
// slow.
const char* const kSpeedItems[4] = {"Very Fast Game Speed     1", "Fast Game Speed          2",
                                    "Medium Game Speed        3", "Slow Game Speed          4"};

// The settings are globals of the program, which a test leaves changed behind it. SetUp puts all
// of them back to one known state, and the table tests below call it again by hand before each
// case, so that no case inherits the settings of the one before.
struct SetupTest : ScreenTest {
  void SetUp() override {
    brelk::SetMode13h();
    // Speed 2 is Medium, the third item, which is why the speed screen is expected to open with
    // '3' lit.
    brelk::frame_skip = 2;
    brelk::v = 1;
    // v and SlowSprites state one setting twice: v 1 goes with TRUE and v 2 with FALSE. Code that
    // sets one by hand has to set the other too, unless the mismatch is the point of the test.
    brelk::SlowSprites = TRUE;
    brelk::SoundOn = TRUE;
    brelk::ResultsScreen = TRUE;
  }
  // The four items of a menu at rows 9..15, column 5, item `lit` in white.
  ::testing::AssertionResult items(const pc::Picture& pic, const char* const (&texts)[4], char lit) {
    // With lit '3' the item at i = 2, on row 13, must be white and the other three red. A lit
    // outside '1' to '4' would demand that all four be red.
    for (int i = 0; i < 4; ++i) {
      const auto r = shows(pic, 9 + 2 * i, 5, texts[i], '1' + i == lit ? kWhite : kRed);
      // Stops at the first wrong item and hands on its own message, so that the failure says which
      // text or colour was missing.
      if (!r) return r;
    }
    return ::testing::AssertionSuccess();
  }
};

// Checks given to then() and keys given to type() are queued first; they take effect in that order
// once play() runs the screen. The picture called before is taken earlier, straight from the setup
// menu, so that the screen can be compared with what it was drawn over.
TEST_F(SetupTest, TheGameSpeedScreenOpensAtTheStoredSpeedOverTheSetupMenusBackdrop) {
  brelk::drawsetupmenu('1');
  const pc::Picture before = picture();
  EXPECT_TRUE(shows_all(before, {{3, kCentred, "BRELK ATTACK", kRed},
                                  {5, kCentred, "GAME SETUP MENU", kRed},
                                  {23, kCentred, "Press ESCape to return to Main Menu", kRed}}));
  EXPECT_TRUE(items(before, kSetupItems, '1'));

  then([&] {
    const pc::Picture pic = picture();
    EXPECT_TRUE(shows_all(pic, {{3, kCentred, "BRELK ATTACK", kRed},
                                {5, kCentred, "Choose Game Speed", kRed},
                                {7, 5, "Current speed setting is Medium", kWhite},
                                {23, kCentred, "Press ESCape to return to Main Menu", kRed}}));
    EXPECT_TRUE(items(pic, kSpeedItems, '3'));
    // Each line covers the setup menu's line on its row; the stars stay.
    EXPECT_EQ(row_text(pic, 5), "           Choose Game Speed");
    // Text rows are 8 pixels high, so y 40 to 47 is row 5. The rows that carry text are skipped
    // and every other pixel must equal the earlier picture. The ASSERT leaves only this lambda, at
    // the first difference, which keeps a wrong backdrop from reporting thousands of pixels.
    for (int y = 0; y < 200; ++y) {
      const int row = y / 8;
      if (row == 3 || row == 5 || row == 7 || (row >= 9 && row <= 15 && row % 2 == 1) || row == 23) continue;
      for (int x = 0; x < 320; ++x)
        ASSERT_EQ(pic.pixels[static_cast<std::size_t>(y * 320 + x)], before.pixels[static_cast<std::size_t>(y * 320 + x)])
            << x << "," << y;
    }
  });
  type(key('1'));
  then([&] {
    // A digit only highlights; the stored speed shown on row 7 stays.
    EXPECT_TRUE(items(picture(), kSpeedItems, '1'));
    EXPECT_TRUE(shows(7, 5, "Current speed setting is Medium", kWhite));
  });
  type(kEsc);
  ASSERT_TRUE(play([] { brelk::ChooseGameSpeed(); }));
  EXPECT_EQ(brelk::frame_skip, 2) << "Esc leaves the speed as it was";
  // Esc and Enter differ here: after Esc the screen's own text is still there, while Enter, in the
  // next test, leaves row 5 empty.
  EXPECT_EQ(row_text(5), "           Choose Game Speed") << "and the screen as it was";
}

TEST_F(SetupTest, EnterStoresTheHighlightedSpeedWhateverTheKeysBefore) {
  // The speed on entry decides both the item lit at first and the text on row 7. That text is
  // compared after the keys, so row7 names the speed on entry and not the one highlighted by then.
  struct Case {
    const char* name;
    int frame_skip;  // on entry
    std::vector<KeyStroke> keys;
    int stored;
    const char* row7;
  };
  // The highlight moves round a ring of four, counted here from 0. Key '4' gives 3, and six Downs
  // give (3 + 6) mod 4 = 1, so 1 is stored. From 1, two Tabs, a Shift+Tab, a Left and two Rights
  // come to two steps forward, which gives 3.
  const std::vector<Case> cases = {
      {"1 then Enter", 2, {key('1')}, 0, "Current speed setting is Medium"},
      {"Down from 4", 3, {kDown}, 0, "Current speed setting is Slow"},
      {"Up from 1", 0, {kUp}, 3, "Current speed setting is Very FAST"},
      {"Enter at once", 1, {}, 1, "Current speed setting is Fast"},
      {"Tab, Shift+Tab, Left, Right", 1, {kTab, kTab, kShiftTab, kLeft, kRight, kRight}, 3,
       "Current speed setting is Fast"},
      // Arrows after a digit: the item stays one of the four, so what Enter
      // stores stays a speed 0..3.
      {"digit then arrows round the ends", 2, {key('4'), kDown, kDown, kDown, kDown, kDown, kDown}, 1,
       "Current speed setting is Medium"},
      {"digit, Up past the first", 2, {key('1'), kUp, kUp}, 2, "Current speed setting is Medium"},
      {"keys with no meaning", 2, {key('5'), key('0'), key('a'), kHome, kF1, kSpace}, 2,
       "Current speed setting is Medium"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Drawn anew for each case, because Enter in the case before has replaced the screen by a bare
    // backdrop.
    brelk::drawsetupmenu('1');
    brelk::frame_skip = static_cast<std::int16_t>(k.frame_skip);
    for (const KeyStroke& s : k.keys) type(s, 300);
    then([&] { EXPECT_TRUE(shows(7, 5, k.row7, kWhite)); });
    type(kEnter);
    ASSERT_TRUE(play([] { brelk::ChooseGameSpeed(); }));
    EXPECT_EQ(brelk::frame_skip, k.stored);
    EXPECT_EQ(row_text(5), "") << "Enter leaves a new backdrop";
  }
}

// Unlike the game speed screen, Esc here does not undo: a toggle takes effect at once, so both
// ways of leaving must give the same result. Three Spaces take v from 1 to 2, 1 and 2 again.
TEST_F(SetupTest, SpriteSpeedTogglesWithSpaceAndEitherEnterOrEscLeaves) {
  for (const KeyStroke leave : {kEnter, kEsc}) {
    SCOPED_TRACE(leave.ascii);
    brelk::v = 1;
    // Put at odds with v on purpose: the TRUE seen in the first look can then only come from the
    // screen itself.
    brelk::SlowSprites = FALSE;  // set from v on entry
    then([&] {
      const pc::Picture pic = picture();
      EXPECT_TRUE(shows_all(pic, {{3, kCentred, "BRELK ATTACK", kRed},
                                  {5, kCentred, "Choose Sprite Speed", kRed},
                                  {7, kCentred, "Current Sprite speed setting = SLOW", kWhite},
                                  {9, 1, "Slow Sprite speed:", kRed},
                                  {11, 1, "Use this speed with fast computers", kRed},
                                  {13, 1, "or if the user is a very slow typer", kRed},
                                  {16, 1, "Fast Sprite Speed", kRed},
                                  {18, 1, "Use this speed on slower or older", kRed},
                                  {20, 1, "computers or to get a nics 3-D effect", kRed},
                                  {22, 1, "Press SPACEBAR to toggle Sprite Speed,", kWhite},
                                  {24, 1, "Press ESCape to return to Main Menu,", kRed}}));
      EXPECT_TRUE(brelk::SlowSprites);
    });
    type(kSpace);
    then([&] {
      EXPECT_TRUE(shows_centred(7, "Current Sprite speed setting = FAST", kWhite));
      EXPECT_EQ(brelk::v, 2);
      EXPECT_FALSE(brelk::SlowSprites);
    });
    type(kSpace);
    then([&] { EXPECT_TRUE(shows_centred(7, "Current Sprite speed setting = SLOW", kWhite)); });
    type(kSpace);
    // Were either half of this key taken for a Space, there would be a fourth toggle and v would
    // end at 1 instead of 2.
    type(kAltB);  // a key taken whole: its scan code is no Space
    type(leave);
    ASSERT_TRUE(play([] { brelk::ChooseSpriteSpeed(); }));
    EXPECT_EQ(brelk::v, 2) << "the setting shown is kept";
    EXPECT_FALSE(brelk::SlowSprites);
    EXPECT_EQ(row_text(7), "");
  }
}

// Sound On is one letter shorter than Sound Off, so drawing it plainly over the longer text would
// leave "Sound Onf".
TEST_F(SetupTest, SoundTogglesWithSpaceAndTheShorterTextLeavesNoRest) {
  then([&] {
    const pc::Picture pic = picture();
    EXPECT_TRUE(shows_all(pic, {{3, kCentred, "BRELK ATTACK", kRed},
                                {5, kCentred, "Choose Speaker Sound", kRed},
                                {24, 0, "Press SPACEBAR to toggle Sound On or Off", kRed}}));
    EXPECT_EQ(row_text(pic, 7), "     Current setting = Sound On");
  });
  type(kSpace);
  then([&] { EXPECT_EQ(row_text(7), "     Current setting = Sound Off"); });
  type(kSpace);
  // row_text drops blanks at the end of a row, so this look names the two trailing blanks itself,
  // to prove that the cells after the text are empty.
  then([&] { EXPECT_TRUE(shows(7, 5, "Current setting = Sound On  ", kWhite)); });
  type(kSpace);
  // A letter neither toggles nor leaves. The three Spaces alone take the sound from on to off, on
  // and off.
  type(key('x'));
  type(kEnter);
  ASSERT_TRUE(play([] { brelk::ChooseSound(); }));
  EXPECT_FALSE(brelk::SoundOn);
}

TEST_F(SetupTest, TheSetupMenuRunsTheChosenItemAndHighlightsIt) {
  // The item is kept from visit to visit; a fresh program's first visit
  // highlights item 1.
  then([&] { EXPECT_TRUE(items(picture(), kSetupItems, '1')); });
  // In this menu a digit runs its item at once, whereas on the game speed screen it only moves the
  // highlight. SetUp does not reset the item, so the look before this line needs a process in
  // which no earlier test has moved it.
  type(key('3'));  // the sound screen, chosen by its digit
  then([&] { EXPECT_EQ(row_text(7), "     Current setting = Sound On"); });
  type(kSpace);
  type(kEsc);
  then([&] { EXPECT_TRUE(items(picture(), kSetupItems, '3')); });
  type(kEnter);  // the sound screen again
  then([&] { EXPECT_EQ(row_text(7), "     Current setting = Sound Off"); });
  type(kEsc);
  type(kDown);
  then([&] { EXPECT_TRUE(items(picture(), kSetupItems, '4')); });
  type(kHome);  // moves nothing
  type(key('9'));
  type(kEsc);
  ASSERT_TRUE(play([] { brelk::gamesetupmenu(); }));
  EXPECT_FALSE(brelk::SoundOn);
  EXPECT_EQ(row_text(5), "") << "a new backdrop for the main menu";
}

// The values saved all differ from those of SetUp except the results screen, so the file text and
// the reading back cannot pass by way of defaults.
TEST_F(SetupTest, SaveSettingsWritesTheFileAndSaysSoForAboutASecond) {
  brelk::frame_skip = 0;
  brelk::v = 2;
  brelk::SlowSprites = FALSE;
  brelk::SoundOn = FALSE;
  brelk::drawsetupmenu('4');
  pc::Picture during;
  const pc::Nanos start = m.now();
  // SaveSettings is called directly and waits for no key, so the look is hung on the machine's
  // clock instead of queued with then(). It fires 900 ms in, shortly before the message goes at
  // about 1000 ms. The picture is filled by reference and must outlive the call.
  const auto look = m.scheduler().add_source([&] { during = picture(); });
  m.scheduler().schedule(look, start + 900 * pc::kNanosPerMilli);
  brelk::SaveSettings();
  // The message is centred in 40 columns: 14 letters leave (40 - 14) / 2 = 13 blanks before it.
  // Comparing the whole row also shows that nothing else stands on it, while the next check adds
  // the colour.
  EXPECT_EQ(row_text(during, 19), "             Settings saved");
  EXPECT_TRUE(shows_centred(during, 19, "Settings saved", kWhite));
  EXPECT_TRUE(items(during, kSetupItems, '4')) << "on the setup screen";
  EXPECT_EQ(row_text(19), "") << "cleared for the setup menu";
  EXPECT_NEAR(static_cast<double>(m.now() - start) / pc::kNanosPerMilli, 1000, 20);
  EXPECT_EQ(read_file("SETTINGS.DAT"),
            "game_speed=very_fast\r\nsprite_speed=fast\r\nsound=off\r\nresults_screen=on\r\n");
  EXPECT_EQ(folder(), std::vector<std::string>{"SETTINGS.DAT"}) << "the temporary file is gone";

  // Read back at the next start.
  brelk::frame_skip = 2;
  // Every setting saved above is turned to its opposite or another value first, so a load that did
  // nothing would fail each check below.
  brelk::v = 1;
  brelk::SlowSprites = TRUE;
  brelk::SoundOn = TRUE;
  brelk::LoadSettings();
  EXPECT_EQ(brelk::frame_skip, 0);
  EXPECT_EQ(brelk::v, 2);
  EXPECT_FALSE(brelk::SlowSprites);
  EXPECT_FALSE(brelk::SoundOn);
}

TEST_F(SetupTest, ASaveThatFailsSaysSoAndLeavesTheOldFile) {
  write_file("SETTINGS.DAT", "game_speed=slow\r\n");
  // Only the write bits go, so the file can still be read for the comparison at the end. Under
  // POSIX a rename over a file asks for write permission on the folder and not on the file, so the
  // save has to heed the file's own permission to fail here.
  fs::permissions(dir / "SETTINGS.DAT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  brelk::drawsetupmenu('4');
  pc::Picture during;
  const auto look = m.scheduler().add_source([&] { during = picture(); });
  m.scheduler().schedule(look, m.now() + 500 * pc::kNanosPerMilli);
  brelk::SaveSettings();
  EXPECT_EQ(row_text(during, 19), "      Settings could not be saved");
  EXPECT_TRUE(shows_centred(during, 19, "Settings could not be saved", kYellow));
  EXPECT_EQ(read_file("SETTINGS.DAT"), "game_speed=slow\r\n");
}

TEST_F(SetupTest, ASaveNeverWritesThroughALinkAtTheTemporaryName) {
  // The target lies beside the scratch folder, named after it, so that folder() does not list it
  // and tests with other scratch folders do not share it.
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  std::ofstream(outside) << "not the game's";
  fs::create_symlink(outside, dir / "SETTINGS.TMP");
  brelk::frame_skip = 3;
  brelk::drawsetupmenu('4');
  pc::Picture during;
  const auto look = m.scheduler().add_source([&] { during = picture(); });
  m.scheduler().schedule(look, m.now() + 500 * pc::kNanosPerMilli);
  brelk::SaveSettings();
  EXPECT_EQ(row_text(during, 19), "             Settings saved");
  EXPECT_EQ(test_support::read_file(outside), "not the game's");
  // symlink_status looks at the entry itself. A plain status would follow a link and call it a
  // regular file too.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "SETTINGS.DAT")));
  // "game_speed=slow" is 15 characters and CR LF makes 17, so this compares exactly the first
  // line.
  EXPECT_EQ(read_file("SETTINGS.DAT").substr(0, 17), "game_speed=slow\r\n");
  EXPECT_EQ(folder(), std::vector<std::string>{"SETTINGS.DAT"});
  // Removed by hand because it is not inside the scratch folder. The checks above are EXPECTs,
  // which do not return early, so a failed one still reaches this line.
  fs::remove(outside);
}

TEST_F(SetupTest, LoadingTakesEveryValidLineAndIgnoresTheRestSilently) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no file
    int frame_skip, v;
    bool sound;
    // 0 means that the length is measured with strlen. That stops at the first NUL, so a case with
    // a NUL must give its full length: 15 + 1 + 4 + 1 + 9 + 1 = 31 for the first of them.
    std::size_t size = 0;  // of bytes with a NUL in them
    bool results = true;
  };
  // An expected 2, 1, true is the state from SetUp, meaning that nothing in the file was taken. A
  // refused value does not undo an earlier good one: results_screen=off followed by =no stays off.
  // Blanks after a value are accepted, but blanks before a name or before the equals sign are not.
  const Case cases[] = {
      {"no file", nullptr, 2, 1, true},
      {"each value", "game_speed=slow\nsprite_speed=fast\nsound=off\n", 3, 2, false},
      {"CR LF, any order, repeated names: the last wins", "sound=off\r\ngame_speed=fast\r\ngame_speed=very_fast\r\n", 0,
       1, false},
      {"values out of range", "game_speed=4\ngame_speed=-1\nsprite_speed=3\nsound=maybe\n", 2, 1, true},
      {"empty values and no values", "game_speed=\nsprite_speed\n=fast\n\n", 2, 1, true},
      {"unknown names", "volume=11\nGAME_SPEED=slow\n game_speed=slow\nsound =off\n", 2, 1, true},
      {"good lines among bad ones", "garbage\x01\xff\ngame_speed=medium\nsprite_speed=fast \n", 2, 2, true},
      {"no line end at the end", "sound=off", 2, 1, false},
      {"a line too long to be a setting is skipped whole",
       "comment=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxsound=off\ngame_speed=slow\n", 3, 1,
       true},
      {"a NUL ends its own line, not the next", "game_speed=slow\0fast\nsound=off\n", 3, 1, false, 31},
      {"a NUL first in a line", "\0game_speed=slow\nsprite_speed=fast\n", 2, 2, true, 35},
      {"the results screen off, and a value it does not take", "results_screen=off\nresults_screen=no\n", 2, 1, true,
       0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    fs::remove(dir / "SETTINGS.DAT");
    // Built from pointer and length, so that NUL bytes reach the file instead of ending the text.
    if (k.bytes) write_file("SETTINGS.DAT", std::string(k.bytes, k.size ? k.size : std::strlen(k.bytes)));
    brelk::LoadSettings();
    EXPECT_EQ(brelk::frame_skip, k.frame_skip);
    EXPECT_EQ(brelk::v, k.v);
    EXPECT_EQ(brelk::SlowSprites, k.v == 1);
    EXPECT_EQ(brelk::SoundOn, k.sound);
    EXPECT_EQ(brelk::ResultsScreen, k.results);
  }
}

// Save Settings rewrites only what it owns: every other line of the file
// stays byte for byte and in order, and so does a line whose value the game
// did not take while that setting is as the game started it. Each file is
// loaded as at start-up, the settings changed as `change` says, saved, and
// loaded back.
TEST_F(SetupTest, SaveKeepsEveryLineItDoesNotOwn) {
  struct Case {
    const char* name;
    std::string old;  // the file before (empty: none)
    std::string expected;
    // A plain function pointer, so only lambdas without captures fit; they work on the program's
    // globals. Null means that nothing changes between loading and saving.
    void (*change)() = nullptr;
    bool saved = true;
  };
  // Leaves out results_screen, because several cases already have a refused line of that name, and
  // for those no line is added. The values are the ones SetUp gives.
  const std::string tail = "game_speed=medium\r\nsprite_speed=slow\r\nsound=on\r\n";
  const std::string long_line = "# " + std::string(200, '-') + "\r\n";
  // 2 + 4095 + 2 = 4099 bytes in one line, too much to keep, whereas long_line with its 204 bytes
  // must come through a save unharmed.
  const std::string too_large = "# " + std::string(4095, '-') + "\r\n";
  // In the case of repeated lines, fast! is refused, so slow on the second line is the value in
  // force. Changing to speed 0 rewrites that line as very_fast and leaves the other two alone. A
  // setting after a Ctrl+Z does not count on loading, so new lines placed behind it would be lost
  // at the next start; that is why they go before it.
  const Case cases[] = {
      {"no file: the four lines", "", tail + "results_screen=on\r\n"},
      {"comments and unknown lines kept, the changed setting rewritten where it was",
       "# mine\r\ngame_speed=medium\r\nvolume=11\r\n\r\nsound=on\r\n",
       "# mine\r\ngame_speed=medium\r\nvolume=11\r\n\r\nsound=off\r\nsprite_speed=slow\r\nresults_screen=on\r\n",
       [] { brelk::SoundOn = FALSE; }},
      {"results_screen=OFF, not taken, stays as it was", "results_screen=OFF\r\n", "results_screen=OFF\r\n" + tail},
      {"results_screen = off, no and 0 stay too, the new lines with the file's LF",
       "results_screen = off\nresults_screen=no\nResults_Screen=0\n",
       "results_screen = off\nresults_screen=no\nResults_Screen=0\ngame_speed=medium\nsprite_speed=slow\nsound=on\n"},
      {"a value not taken, then changed in Setup: the new value is added after it", "sound=OFF\r\n",
       "sound=OFF\r\ngame_speed=medium\r\nsprite_speed=slow\r\nsound=off\r\nresults_screen=on\r\n",
       [] { brelk::SoundOn = FALSE; }},
      {"lines the game took and that did not change stay byte for byte",
       "game_speed=slow   \r\nsprite_speed=fast\nsound=off\r\nresults_screen=off\r\n",
       "game_speed=slow   \r\nsprite_speed=fast\nsound=off\r\nresults_screen=off\r\n"},
      {"of repeated lines the last, which the game took, is rewritten",
       "game_speed=fast\r\ngame_speed=slow\r\ngame_speed=fast!\r\n",
       "game_speed=fast\r\ngame_speed=very_fast\r\ngame_speed=fast!\r\nsprite_speed=slow\r\nsound=on\r\nresults_screen=on\r\n",
       [] { brelk::frame_skip = 0; }},
      {"a last line without its line end gets one", "sound=on",
       "sound=on\r\ngame_speed=medium\r\nsprite_speed=slow\r\nresults_screen=on\r\n"},
      {"a NUL, other bytes and a long line kept as they are",
       std::string("\xff\xfe\x01 junk\0 more\r\n", 14) + long_line + "game_speed=medium\r\nsprite_speed=slow\r\n",
       std::string("\xff\xfe\x01 junk\0 more\r\n", 14) + long_line +
           "game_speed=medium\r\nsprite_speed=fast\r\nsound=on\r\nresults_screen=on\r\n",
       [] {
         brelk::v = 2;
         brelk::SlowSprites = FALSE;
       }},
      {"what follows a Ctrl+Z is kept, the new lines go before it", "sound=off\r\n\x1Agame_speed=slow\r\n",
       "sound=off\r\ngame_speed=medium\r\nsprite_speed=slow\r\nresults_screen=on\r\n\x1Agame_speed=slow\r\n"},
      {"the new lines go before the line that holds a Ctrl+Z, which stays whole",
       "sound=off\r\n# end\x1Agame_speed=slow\r\n",
       "sound=off\r\ngame_speed=medium\r\nsprite_speed=slow\r\nresults_screen=on\r\n# end\x1Agame_speed=slow\r\n"},
      {"a file larger than the game keeps is not replaced", too_large, too_large, [] { brelk::SoundOn = FALSE; },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    fs::remove(dir / "SETTINGS.DAT");
    if (!k.old.empty()) write_file("SETTINGS.DAT", k.old);
    brelk::LoadSettings();
    // Comes after loading, as at the keyboard: which lines get rewritten depends on the difference
    // between what the file gave and what is set now.
    if (k.change) k.change();
    // Kept aside because the reset below overwrites the globals; the values read back are compared
    // with these.
    const std::int16_t frame_skip = brelk::frame_skip, v = brelk::v;
    const brelk::BOOL sound = brelk::SoundOn, results = brelk::ResultsScreen;
    brelk::drawsetupmenu('4');
    pc::Picture during;
    const auto look = m.scheduler().add_source([&] { during = picture(); });
    m.scheduler().schedule(look, m.now() + 500 * pc::kNanosPerMilli);
    brelk::SaveSettings();
    EXPECT_TRUE(shows_centred(during, 19, k.saved ? "Settings saved" : "Settings could not be saved",
                              k.saved ? kWhite : kYellow));
    EXPECT_EQ(read_file("SETTINGS.DAT"), k.expected);
    EXPECT_EQ(folder(), std::vector<std::string>{"SETTINGS.DAT"});
    // After a refused save the file still holds the old settings, so the changed ones could not
    // come back from it.
    if (!k.saved) continue;
    // The next start reads back what was saved.
    SetUp();
    brelk::LoadSettings();
    EXPECT_EQ(brelk::frame_skip, frame_skip);
    EXPECT_EQ(brelk::v, v);
    EXPECT_EQ(brelk::SoundOn, sound);
    EXPECT_EQ(brelk::ResultsScreen, results);
  }
}

// What the settings file leaves as it is takes the values the program
// starts with.
TEST(SettingsFile, StartsFromTheProgramsInitialSettings) {
  // A plain TEST without the fixture, since SetUp would overwrite the very values being looked at.
  // It needs a process in which no other test has changed them.
  EXPECT_EQ(brelk::frame_skip, formats::kInitialSettings.value[formats::kGameSpeed]);
  // v counts from 1 and the file's table from 0, so v 1 corresponds to value 0.
  EXPECT_EQ(brelk::v - 1, formats::kInitialSettings.value[formats::kSpriteSpeed]);
  EXPECT_EQ(brelk::SoundOn, formats::kInitialSettings.value[formats::kSound]);
  EXPECT_EQ(brelk::ResultsScreen, formats::kInitialSettings.value[formats::kResultsScreen]);
}

// The prompt starts in column 5 and is 30 characters long, so the echo begins in column 35 and has
// five cells before the edge at 40: "123456789" shows "12345". A key that is no digit still uses
// up a cell, which is why "x4" shows a blank and then 4.
TEST_F(SetupTest, StartingLevelIsTheNumberTypedSaturatingAndEchoedInsideTheRow) {
  struct Case {
    const char* typed;  // '#' stands for F1
    int value;
    const char* echo;   // row 12 from column 35
  };
  // The number is returned as typed, so 13 and 0 come back although the prompt says 1 to 12. 65537
  // would wrap to 1 in 16 bits and 4294967297 to 1 in 32 bits; both must give 32767. Thirteen
  // digits ending in 7 still give 7, so the limit is on the value and not on the digits.
  const Case cases[] = {
      {"7", 7, "7"},
      {"012", 12, "012"},
      {"13", 13, "13"},
      {"", 0, ""},
      {"4x", 4, "4"},
      {"x4", 4, " 4"},
      {"#5", 5, " 5"},
      // Past the last column keys are read but not drawn, and a number too
      // large to hold stays too large: it never wraps round into 1..12.
      {"123456789", 32767, "12345"},
      {"65537", 32767, "65537"},
      {"0000000000007", 7, "00000"},
      {"32767", 32767, "32767"},
      {"4294967297", 32767, "42949"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    for (const char* c = k.typed; *c; ++c) type(*c == '#' ? kF1 : key(*c), 100);
    // No case expects -1, so a call that never delivered its result cannot pass.
    int value = -1;
    then([&] {
      EXPECT_TRUE(shows(12, 5, "Enter a number between 1 & 12 ", kRed));
      std::string row = "     Enter a number between 1 & 12 " + std::string(k.echo);
      // The expected row loses its trailing blanks to match row_text; with nothing typed, even the
      // blank that ends the prompt goes.
      EXPECT_EQ(row_text(12), row.substr(0, row.find_last_not_of(' ') + 1));
      EXPECT_EQ(row_text(13), "") << "nothing spills into the next row";
    });
    type(kEnter, 100);
    ASSERT_TRUE(play([&] { value = brelk::choosestartinglevel(); }));
    EXPECT_EQ(value, k.value);
    // F1 arrives in two parts, and a scan code left waiting would be read as a key by whatever
    // asks next.
    EXPECT_FALSE(m.dos().scan_code_pending());
  }
}

}  // namespace
