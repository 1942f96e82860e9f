// Dealing the level's characters into the slots and moving the bombs: the
// first wave, the refill after five endings, the motion step and when it
// fires the ground hit.
#include <gtest/gtest.h>

#include <vector>

#include "core/WAVES.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;

// floor(rand() x n / 32768) from the machine's generator.
int draw(long n) { return static_cast<int>(static_cast<long>(dos::rand()) * n / 32768L); }

struct BombWavesTest : game_test::PlayRig {};

TEST_F(BombWavesTest, TheFirstWaveTakesTheNext18CharactersWithXThenYDrawnPerSlot) {
  const std::string script = game_test::script_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ;:,./<>?");
  start(3, script);
  // set-up dealt level 3's first wave; deal it again from level 4 to see the draws
  current = level_ptr[3];
  waiting = 98;
  num_done = 7;
  AllGreen = FALSE;
  dos::srand(1234);
  std::vector<int> xs, ys;
  for (int i = 0; i < kSlots; ++i) {
    xs.push_back(draw(313));
    ys.push_back(-draw(14));
  }
  dos::srand(1234);
  reloadarray();
  for (int i = 0; i < kSlots; ++i) {
    EXPECT_EQ(x[i], xs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(y[i], ys[static_cast<std::size_t>(i)]);
    EXPECT_EQ(letters[i].ch, script[static_cast<std::size_t>(3 * 98 + i)]) << i;
    EXPECT_EQ(letters[i].active, 5);
    EXPECT_EQ(vy[i], v);
    EXPECT_FALSE(Erase[i][0] || Erase[i][1]);
  }
  EXPECT_EQ(waiting, 80);
  EXPECT_EQ(num_done, 0);
  EXPECT_TRUE(AllGreen);
  EXPECT_EQ(current, level_ptr[3]->next->next->next->next->next->next->next->next->next->next->next->next->next->next
                         ->next->next->next->next);
}

TEST_F(BombWavesTest, ManyWavesStayInTheirRanges) {
  start();
  for (int wave = 0; wave < 40; ++wave) {
    current = level_ptr[0];
    reloadarray();
    for (int i = 0; i < kSlots; ++i) {
      ASSERT_GE(x[i], 0);
      ASSERT_LE(x[i], 312);
      ASSERT_GE(y[i], -13);
      ASSERT_LE(y[i], 0);
    }
    for (int i = 0; i < kSlots; ++i) letters[i].active = 0;
    waiting = 98;
    AddSprites();
    for (int i = 0; i < kSlots; ++i) {
      ASSERT_GE(x[i], 1);
      ASSERT_LE(x[i], 310);
      ASSERT_GE(y[i], -12);
      ASSERT_LE(y[i], 0);
      ASSERT_EQ(y[i] % 2, 0);
    }
  }
}

TEST_F(BombWavesTest, TheRefillDrawsYThenXAndFillsTheLowestFreeSlotsWithWhatIsLeft) {
  start();
  // Seven free slots, three characters left.
  for (int i : {2, 5, 6, 9, 11, 15, 17}) letters[i].active = 0;
  waiting = 3;
  num_done = 7;
  NODE* first = current;
  dos::srand(99);
  std::vector<int> ys, xs;
  for (int k = 0; k < 3; ++k) {
    int yy = -draw(14);
    if (yy % 2 != 0) yy += 1;
    ys.push_back(yy);
    xs.push_back(draw(310) + 1);
  }
  dos::srand(99);
  v = 2;
  AddSprites();
  const int filled[3] = {2, 5, 6};
  for (int k = 0; k < 3; ++k) {
    const int i = filled[k];
    EXPECT_EQ(letters[i].active, 5);
    EXPECT_EQ(y[i], ys[static_cast<std::size_t>(k)]);
    EXPECT_EQ(x[i], xs[static_cast<std::size_t>(k)]);
    EXPECT_EQ(vy[i], 2) << "a refill takes the sprite speed of now";
    EXPECT_EQ(letters[i].ch, first->ch);
    first = first->next;
  }
  for (int i : {9, 11, 15, 17}) EXPECT_EQ(letters[i].active, 0);
  EXPECT_EQ(waiting, 0);
  EXPECT_EQ(num_done, 4);
}

TEST_F(BombWavesTest, NoRefillUntilTheFifthExplosionHasEndedThenAllFreeSlotsAtOnce) {
  start();
  begin();
  frame(2);  // the first wave is drawn on both pages
  // Four bombs destroyed: their explosions end over the next frames.
  for (int i : {0, 1, 2, 3}) letters[i].active = 4;
  frame(8);
  EXPECT_EQ(num_done, 4);
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(letters[i].active, 0);
  EXPECT_EQ(waiting, 80);
  letters[4].active = 4;
  for (int f = 0; f < 8 && waiting == 80; ++f) frame();
  EXPECT_EQ(waiting, 75) << "all five free slots refilled in one frame";
  EXPECT_EQ(num_done, 0);
  for (int i : {0, 1, 2, 3, 4}) EXPECT_EQ(letters[i].active, 5);
}

TEST_F(BombWavesTest, TheMotionStep) {
  start();
  struct Case {
    std::int16_t y, vy;
    BOOL drawn;          // Erase set for the hidden page
    std::int16_t active;
    std::int16_t erasebomb;
    std::int16_t then_y;
    bool ground_hit;
  };
  const Case cases[] = {
      {-1, 1, TRUE, 5, 0, 0, false},     // the second step is not taken once y is 0
      {-4, 1, TRUE, 5, 0, -2, false},    // double speed above the top edge
      {-13, 2, TRUE, 5, 0, -9, false},
      {10, 2, TRUE, 5, 0, 12, false},
      {164, 1, TRUE, 5, 0, 165, false},  // bottom row 178: not yet
      {165, 1, TRUE, 5, 0, 167, true},   // bottom reaches row 180: double speed and the ground
      {164, 2, TRUE, 5, 0, 168, true},
      {170, 1, TRUE, 4, 0, 172, false},  // an explosion moves on without a second hit
      {165, 1, TRUE, 5, 1, 167, false},  // an ended slot is no bomb
      {50, 1, FALSE, 5, 0, 50, false},   // not drawn on this page yet: still
  };
  for (const Case& c : cases) {
    for (int i = 0; i < kSlots; ++i) Erase[i][0] = Erase[i][1] = FALSE;
    HiddenPage = 1;
    place(3, 'F', 100, c.y, c.vy);
    letters[3].active = c.active;
    erasebomb[3] = c.erasebomb;
    Erase[3][1] = c.drawn;
    shields = 10;
    killed = 0;
    movebombs();
    EXPECT_EQ(y[3], c.then_y) << c.y << " by " << c.vy;
    EXPECT_EQ(killed, c.ground_hit ? 1 : 0) << c.y << " by " << c.vy;
    if (c.ground_hit) EXPECT_EQ(letters[3].active, 4);
  }
}

TEST_F(BombWavesTest, ChangingTheSpriteSpeedMovesOnlyBombsDealtAfterwards) {
  start();
  begin();
  frame(2);
  const std::int16_t before = vy[0];
  press(pc::PcKey::kF2);
  frame();
  EXPECT_EQ(v, 2);
  EXPECT_EQ(vy[0], before);
  letters[0].active = 0;
  erasebomb[0] = 0;
  waiting = 10;
  AddSprites();
  EXPECT_EQ(vy[0], 2);
}

}  // namespace
