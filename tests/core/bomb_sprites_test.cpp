// The bomb pictures: which plate a character gets in which band, the plate
// made anew at rows 0, 60 and 120, and the explosion frames, frame by frame
// on the page drawn and on the screen once it is shown.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/BOMBART.h"
#include "core/KEYS.h"
#include "core/SPRITES.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;

// Planar copies are equal when their headers and pixels are.
bool same_planar(PLANAR_BITMAP* a, PLANAR_BITMAP* b) {
  const bool same = a->Width == b->Width && a->Height == b->Height &&
                    std::memcmp(a->Data(), b->Data(), 4u * a->Width * a->Height) == 0;
  farfree(a);
  farfree(b);
  return same;
}

struct BombSpritesTest : game_test::PlayRig {
  // Whether the page shows `art` (its non-transparent pixels) at (ax, ay).
  bool page_shows(int page, LINEAR_BITMAP* art, int ax, int ay) {
    for (int row = 0; row < art->Height; ++row)
      for (int col = 0; col < art->Width; ++col) {
        const std::uint8_t want = art->Data()[row * art->Width + col];
        if (want != 0 && page_pixel(page, ax + col, ay + row) != want) return false;
      }
    return true;
  }
  // Runs a frame and waits for the interrupt to show it; returns the page shown.
  int frame_shown() {
    frame();
    const int drawn = HiddenPage;
    while (FrameReady) dos::halt();
    return drawn;
  }
};

TEST_F(BombSpritesTest, DrawCharBombPicksThePlateByCharacterAndBand) {
  struct Case {
    char ch;
    std::int16_t y;
    LINEAR_BITMAP* plate;
  };
  const Case cases[] = {
      {'A', 0, GREEN_A},      {'a', 0, GREEN_A},        {'a', -13, GREEN_A},     {'Z', 59, GREEN_Z},
      {'Z', 60, YELLOW_Z},    {'q', 119, YELLOW_Q},     {'Q', 120, RED_Q},       {'K', 179, RED_K},
      {'7', 70, YELLOW_SLASH}, {'/', 0, GREEN_SLASH},   {'\n', 0, GREEN_SLASH},  {14, 160, ERASE},
      {14, 0, ERASE},         {' ', 100, YELLOW_SPACE}, {';', 130, RED_SEMI},    {':', 0, GREEN_COLON},
      {'"', 0, GREEN_DQUOTE}, {'\'', 61, YELLOW_SQUOTE}, {',', 0, GREEN_COMMA},  {'.', 0, GREEN_PERIOD},
      {'<', 0, GREEN_LESSTHAN}, {'>', 0, GREEN_MORETHAN}, {'?', 0, GREEN_QUESTION},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(same_planar(DrawCharBomb(c.ch, c.y), LinearToPlanar(c.plate))) << int(c.ch) << " at " << c.y;
}

TEST_F(BombSpritesTest, PlatesAreOpaqueWithStrokesInTheirColourAndTheBodyShadingBehind) {
  struct Set {
    LINEAR_BITMAP* a;
    unsigned char stroke;
  };
  for (const Set s : {Set{GREEN_A, 2}, Set{YELLOW_A, 14}, Set{RED_A, 4}}) {
    ASSERT_EQ(s.a->Width, 7);
    ASSERT_EQ(s.a->Height, 5);
    int strokes = 0;
    for (int i = 0; i < 35; ++i) {
      const unsigned char px = s.a->Data()[i];
      ASSERT_TRUE(px == s.stroke || (px >= 8 && px <= 11)) << int(px);
      strokes += px == s.stroke;
    }
    EXPECT_GT(strokes, 8);
    // The background matches the body under it (rows 5..9 of the bomb).
    for (int col : {0, 6}) EXPECT_EQ(s.a->Data()[col], BallBitmap.Pixels[5 * 7 + col]);
  }
  for (unsigned char px : ERASE.Pixels) EXPECT_EQ(px, 16);
}

TEST_F(BombSpritesTest, ThePlateTurnsAtRows0_60And120AndOnlyRow120EndsAllGreen) {
  start();
  begin();
  clear_slots();
  struct Case {
    std::int16_t from, speed;
    unsigned char stroke_then;  // the stroke colour drawn after one frame
    BOOL all_green_then;
  };
  const Case cases[] = {
      {-1, 1, 2, TRUE},  {59, 1, 14, TRUE}, {119, 1, 4, FALSE},
      {58, 2, 14, TRUE}, {59, 2, 2, TRUE},  {119, 2, 14, TRUE},  // odd rows: no checkpoint, the plate stays
  };
  for (const Case& c : cases) {
    AllGreen = TRUE;
    place(7, 'H', 120, c.from, c.speed);
    Erase[7][0] = Erase[7][1] = TRUE;
    frame();
    const int page = HiddenPage;
    // H's left stroke is plate column 1.
    EXPECT_EQ(page_pixel(page, 121, y[7] + 5), c.stroke_then) << c.from << " by " << c.speed;
    EXPECT_EQ(AllGreen, c.all_green_then) << c.from << " by " << c.speed;
    while (FrameReady) dos::halt();
  }
}

TEST_F(BombSpritesTest, AHitBombExplodesForFourFramesThenLeavesBothPages) {
  start();
  begin();
  clear_slots();
  place(3, 'D', 200, 40);
  Erase[3][0] = Erase[3][1] = TRUE;
  frame_shown();
  frame_shown();
  press_char('D');
  frame_shown();  // frame N: the key is handled after the drawing
  EXPECT_EQ(letters[3].active, 4);
  LINEAR_BITMAP* const frames[] = {Explode_4, Explode_3, Explode_2, Explode_1};
  for (LINEAR_BITMAP* expected : frames) {
    const std::int16_t at_y = static_cast<std::int16_t>(y[3] + vy[3]);
    const int page = frame_shown();
    EXPECT_TRUE(page_shows(page, expected, 200, at_y));
    // On screen: the page's window shows playfield row r at screen row r.
    const pc::Picture pic = screen();
    int flame = 0;
    for (int row = 0; row < 14; ++row)
      for (int col = 0; col < 7; ++col) {
        const auto index = pic.pixels[static_cast<std::size_t>((at_y + row) * 320 + 200 + col)];
        flame += index == 250 || index == 251 || index == 4;
      }
    EXPECT_GT(flame, 0);
  }
  EXPECT_EQ(letters[3].active, 0);
  EXPECT_EQ(erasebomb[3], 1);
  EXPECT_EQ(num_done, 1);
  // Gone from both pages over the next two frames.
  frame_shown();
  frame_shown();
  for (int page = 0; page < 2; ++page) {
    int sprite = 0;
    for (int row = -4; row < 18; ++row)
      for (int col = 0; col < 7; ++col) {
        const auto px = page_pixel(page, 200 + col, y[3] + row);
        sprite += px == 250 || px == 251 || px == 4;
      }
    EXPECT_EQ(sprite, 0) << page;
  }
}

TEST_F(BombSpritesTest, ABombReachingTheGroundShowsItsFirstExplosionFrameInTheSameFrame) {
  start();
  begin();
  clear_slots();
  place(0, 'S', 50, 165);
  Erase[0][0] = Erase[0][1] = TRUE;
  const int page = frame_shown();
  EXPECT_EQ(letters[0].active, 3);
  EXPECT_EQ(shields, 9);
  EXPECT_TRUE(page_shows(page, Explode_4, 50, 167));
}

}  // namespace
