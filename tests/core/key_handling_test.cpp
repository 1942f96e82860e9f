// Keys during play: the bomb a character destroys, what it scores and shows,
// the setting keys, the ground hit, and which sound may cut off which.
#include <gtest/gtest.h>

#include "core/KEYS.h"
#include "core/WAVES.h"
#include "panel/GAMEPAL.h"
#include "panel/READOUTS.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;

struct KeyHandlingTest : game_test::PlayRig {
  void SetUp() override {
    start();
    begin();
    clear_slots();
  }
  // Handles every waiting key, as frame loop step 6 does.
  void handle_keys() {
    while (dos::kbhit()) check_hits();
  }
  // The readout digits at panel position (px, 49 or 46...), as digit values
  // read back from the panel through the digit bitmaps' first column.
  std::string shown(int px, int py, int digits) {
    std::string s;
    for (int d = 0; d < digits; ++d) {
      // Compare the 4x8 cell with each digit bitmap drawn at the panel's corner.
      int match = -1;
      for (int value = 0; value <= 9 && match < 0; ++value) {
        bool same = true;
        const PLANAR_BITMAP* digit = numbers[value];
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

TEST_F(KeyHandlingTest, TheLowestLiveBombOfTheCharacterWithTiesToTheLowerSlot) {
  struct Case {
    std::vector<std::tuple<int, char, std::int16_t, std::int16_t>> bombs;  // slot, ch, y, active
    char key;
    std::int16_t target;
  };
  const Case cases[] = {
      {{{0, 'K', 40, 5}, {1, 'K', 90, 5}, {2, 'K', 10, 5}}, 'K', 1},
      {{{4, 'K', 90, 5}, {9, 'K', 90, 5}}, 'K', 4},          // a tie: the lower slot, whatever x
      {{{4, 'K', 90, 5}, {9, 'K', 120, 4}}, 'K', 4},         // an exploding bomb is no target
      {{{0, 'K', -2, 5}}, 'K', -1},                          // above the top edge
      {{{0, 'K', 0, 5}}, 'K', 0},
      {{{0, 'J', 50, 5}}, 'K', -1},
  };
  for (const Case& c : cases) {
    clear_slots();
    for (auto [slot, ch, row, active] : c.bombs) {
      letters[slot].ch = ch;
      letters[slot].active = active;
      y[slot] = row;
      x[slot] = static_cast<std::int16_t>(300 - 10 * slot);
    }
    EXPECT_EQ(findlowest(c.key, y, x, num_bombs), c.target);
  }
}

TEST_F(KeyHandlingTest, LettersHitWithoutRegardToCaseAndScoreByHeight) {
  struct Case {
    pc::Modifiers mods;
    std::int16_t row;
    std::int32_t points;
  };
  const Case cases[] = {{{}, 0, 720}, {{.shift = true}, 100, 320}, {{.caps_lock = true}, 165, 60}};
  std::int32_t total = 0;
  int hits = 0;
  for (const Case& c : cases) {
    place(5, 'A', 100, c.row);
    press(pc::PcKey::kA, c.mods);
    handle_keys();
    total += c.points;
    ++hits;
    EXPECT_EQ(key, 'A');
    EXPECT_EQ(letters[5].active, 4) << c.row;
    EXPECT_EQ(score, total);
    EXPECT_EQ(kills, hits);
  }
  // Shown at once in the panel.
  EXPECT_EQ(shown(3, 49, 8), "00001100");
  EXPECT_EQ(shown(60, 49, 5), "00003");
}

TEST_F(KeyHandlingTest, SeveralKeysInOneFrameEachMeetTheBombsAsTheyStand) {
  place(0, 'F', 10, 30);
  place(1, 'F', 40, 80);
  place(2, 'J', 70, 50);
  for (char ch : {'F', 'F', 'F', 'J'}) press_char(ch);
  handle_keys();
  EXPECT_EQ(letters[0].active, 4);
  EXPECT_EQ(letters[1].active, 4);
  EXPECT_EQ(letters[2].active, 4);
  EXPECT_EQ(kills, 3) << "the third F found no bomb and cost nothing";
  EXPECT_EQ(score, 4 * (180 - 30) + 4 * (180 - 80) + 4 * (180 - 50));
}

TEST_F(KeyHandlingTest, EnterAndEscapeAreKeptInKeyAndDestroyNothing) {
  place(0, ' ', 10, 30);
  press_enter();
  handle_keys();
  EXPECT_EQ(key, 13);
  EXPECT_EQ(letters[0].active, 5);
  press_escape();
  handle_keys();
  EXPECT_EQ(key, 27);
  press_space();
  handle_keys();
  EXPECT_EQ(letters[0].active, 4) << "a bomb carrying a space is hit by the space bar";
}

TEST_F(KeyHandlingTest, TheFunctionKeysAndTheirLimits) {
  SoundOn = TRUE;
  dos::sound(440);
  press(pc::PcKey::kF1);
  handle_keys();
  EXPECT_FALSE(SoundOn);
  EXPECT_FALSE(m.speaker().on()) << "silenced at once";
  press(pc::PcKey::kF1);
  handle_keys();
  EXPECT_TRUE(SoundOn);

  v = 1;
  press(pc::PcKey::kF2);
  handle_keys();
  EXPECT_EQ(v, 2);
  press(pc::PcKey::kF2);
  handle_keys();
  EXPECT_EQ(v, 1);

  frame_skip = 2;
  for (int i = 0; i < 4; ++i) press(pc::PcKey::kF3);
  handle_keys();
  EXPECT_EQ(frame_skip, 3);
  for (int i = 0; i < 5; ++i) press(pc::PcKey::kF4);
  handle_keys();
  EXPECT_EQ(frame_skip, 0);

  press(pc::PcKey::kF5);
  handle_keys();
  EXPECT_FALSE(ShowLetters);
  press(pc::PcKey::kF5);
  press(pc::PcKey::kF6);  // no setting
  handle_keys();
  EXPECT_TRUE(ShowLetters);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(frame_skip, 0);
  EXPECT_EQ(v, 1);
}

TEST_F(KeyHandlingTest, GroundHitsTakeShieldsDownAndTheOneBelowZeroEndsTheGame) {
  shields = 2;
  for (int n = 0; n < 3; ++n) {
    place(n, 'K', 100, 170);
    groundhit(n);
  }
  EXPECT_EQ(shields, -1);
  EXPECT_EQ(killed, 3);
  EXPECT_TRUE(GameOver);
  EXPECT_EQ(Sounds, kGameOverSound);
  EXPECT_EQ(shown(290, 46, 2), "00") << "the readout stays at 0";
  // The stripes of shields 2 and 1 are black in the working palette.
  for (int entry : {240, 241}) EXPECT_EQ(p[entry][0] | p[entry][1] | p[entry][2], 0) << entry;
}

TEST_F(KeyHandlingTest, WhichSoundMayCutOffWhich) {
  // A hit restarts a hit and leaves a lost shield's sound alone.
  struct Case {
    std::int16_t playing;
    bool ground;  // the event: a ground hit, else a key hit
    BOOL sound_on;
    std::int16_t then;
  };
  const Case cases[] = {
      {0, false, TRUE, 24},  {28, false, TRUE, 24}, {44, false, TRUE, 44}, {95, false, TRUE, 95},
      {24, true, TRUE, 48},  {94, true, TRUE, 48},  {0, false, FALSE, 0},  {0, true, FALSE, 0},
  };
  for (const Case& c : cases) {
    shields = 5;
    GameOver = FALSE;
    SoundOn = c.sound_on;
    Sounds = c.playing;
    place(0, 'F', 100, c.ground ? 170 : 50);
    if (c.ground) groundhit(0);
    else {
      press_char('F');
      handle_keys();
    }
    EXPECT_EQ(Sounds, c.then) << c.playing << (c.ground ? " ground" : " key");
  }
}

}  // namespace
