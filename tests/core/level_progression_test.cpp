// Levels in the frame loop: the level-complete frame, the extra shield, the
// answers at the prompt, repeating a level (with the shields, readouts and
// counts it restores), the end after level 12 and the run-out of a lost game.
#include <gtest/gtest.h>

#include "core/KEYS.h"
#include "core/WAVES.h"
#include "core/BRELK.h"
#include "panel/GAMEPAL.h"
#include "panel/SHIELDS.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;
using pc::PcKey;

struct LevelProgressionTest : game_test::PlayRig {
  // Plays the current level to its last character: every count but one
  // resolved, the last bomb hit by its key in this frame. `clean`: no bomb
  // entered the red band.
  void finish_level(bool clean, int ground_hits = 0) {
    clear_slots();
    waiting = 0;
    // Where dealing the whole level leaves the script.
    current = level_ptr[level - 1];
    for (int i = 0; i < 98; ++i) current = current->next;
    killed = static_cast<std::int16_t>(killed + ground_hits);
    shields = static_cast<std::int16_t>(shields - ground_hits);
    kills = static_cast<std::int16_t>(level * 98 - startingkills - killed - 1);
    if (!clean) AllGreen = FALSE;
    place(0, 'F', 100, 40);
    press_char('F');
    frame();
  }
  // The two frames after the level-complete one, the second showing the
  // prompt, answered with `answer` once it is up.
  void answer_prompt(PcKey answer) {
    press_in(400, answer);
    frame(2);
  }
  bool black(int entry) { return (p[entry][0] | p[entry][1] | p[entry][2]) == 0; }
  // The resolved characters still to come before the level is complete.
  int left_in_level() { return level * 98 - (kills + startingkills + killed); }
};

TEST_F(LevelProgressionTest, TheLastCharacterCompletesTheLevelInItsFrameAndThePromptComesTwoFramesLater) {
  start();
  begin();
  finish_level(true);
  EXPECT_EQ(level, 2);
  EXPECT_TRUE(done);
  EXPECT_FALSE(finished);
  for (const LETTER& slot : letters) EXPECT_EQ(slot.active, 0);
  frame();
  EXPECT_TRUE(finished);
  EXPECT_EQ(key, 'F');

  // The prompt is up in the next frame: bomb colours black, the question on screen.
  std::array<std::uint8_t, 3> body_while_up{};
  const auto look = m.scheduler().add_source([&] { body_while_up = dac(8); });
  m.scheduler().schedule(look, m.now() + 300 * pc::kNanosPerMilli);
  press_in(400, PcKey::kSpace);
  frame();
  EXPECT_EQ(body_while_up, (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(dac(8), (std::array<std::uint8_t, 3>{21, 21, 21}));
  EXPECT_EQ(dac(4), (std::array<std::uint8_t, 3>{62, 5, 15})) << "bright red after the answer";
  EXPECT_FALSE(done);
  EXPECT_EQ(key, 16);
  EXPECT_EQ(waiting, 80);
  EXPECT_EQ(current, level_ptr[1]->next->next->next->next->next->next->next->next->next->next->next->next->next
                         ->next->next->next->next->next);
  EXPECT_EQ(readout(290, 36, 2), "02");
}

TEST_F(LevelProgressionTest, TheLevelEndsWhenTheCountReachesOrPassesTheLevelsEnd) {
  start(3);
  begin();
  for (int over : {0, 1, 5}) {
    level = 3;
    done = FALSE;
    kills = static_cast<std::int16_t>(98 + over);
    killed = 0;
    levelcomplete();
    EXPECT_EQ(level, 4) << over;
    EXPECT_TRUE(done);
  }
  level = 3;
  done = FALSE;
  kills = 97;
  levelcomplete();
  EXPECT_EQ(level, 3);
}

TEST_F(LevelProgressionTest, ACleanLevelEarnsAShieldThatSpaceKeeps) {
  start();
  begin();
  shields = shieldslevelstart = 7;
  finish_level(true);
  answer_prompt(PcKey::kSpace);
  EXPECT_EQ(shields, 8);
  EXPECT_EQ(shieldslevelstart, 8);
  EXPECT_EQ(levelstartscore, score);
  EXPECT_EQ(levelstartkills, kills);
  EXPECT_EQ(readout(290, 46, 2), "08");
  EXPECT_EQ(level, 2);
  // Level 2's keys lit, level 1's others back to unlit.
  for (char k : {'F', 'G', 'H', 'J', ';', ':'}) EXPECT_EQ(p[int(k)][0], 42) << k;
  for (char k : {'A', 'S', 'D', 'K', 'L'}) EXPECT_EQ(p[int(k)][2], 63) << k;
}

TEST_F(LevelProgressionTest, EscapeAtAPromptEndsTheGameAtTheNextPass) {
  start();
  begin();
  finish_level(false);
  answer_prompt(PcKey::kEsc);
  EXPECT_EQ(key, 27);
  EXPECT_TRUE(done) << "no new wave";
  teardown();
  EXPECT_EQ(RetraceOn, FALSE);
}

// A repeat: Enter at the level's end.
struct Repeat {
  const char* name;
  std::int16_t shields_at_start;
  bool clean;
  int ground_hits;
  std::int16_t shields_after;  // after the repeat's restore
  const char* readout_after;
  std::vector<int> black_stripes;  // shield entries black after the repeat
};

void PrintTo(const Repeat& r, std::ostream* os) { *os << r.name; }

class RepeatTest : public LevelProgressionTest, public ::testing::WithParamInterface<Repeat> {};

TEST_P(RepeatTest, RestoresTheLevelsStart) {
  const Repeat r = GetParam();
  start();
  begin();
  // As if levels 1 and 2 had been played: level 3 began with these counts.
  level = 3;
  current = level_ptr[2];
  score = levelstartscore = 5000;
  kills = levelstartkills = 150;
  killed = levelstartkilled = 46;
  shields = shieldslevelstart = r.shields_at_start;
  if (r.shields_at_start >= 10) SetShieldPalettes(p);
  for (int s = r.shields_at_start; s < 10; ++s) deleteshield(s);
  DrawShieldsLeft(shields);
  finish_level(r.clean, r.ground_hits);
  EXPECT_GT(score, 5000);
  answer_prompt(PcKey::kEnter);

  EXPECT_EQ(level, 3);
  EXPECT_EQ(score, 5000);
  EXPECT_EQ(kills, 150);
  EXPECT_EQ(killed, 46) << "the ground hits of the level are taken back too";
  EXPECT_EQ(left_in_level(), 98) << "the repeated level resolves exactly its own 98 characters";
  EXPECT_EQ(current, level_ptr[2]->next->next->next->next->next->next->next->next->next->next->next->next->next
                         ->next->next->next->next->next);
  EXPECT_EQ(waiting, 80);
  EXPECT_FALSE(done);
  EXPECT_EQ(shields, r.shields_after);
  EXPECT_EQ(readout(290, 46, 2), r.readout_after);
  EXPECT_EQ(readout(3, 49, 8), "00005000") << "the score readout redrawn";
  EXPECT_EQ(readout(60, 49, 5), "00150") << "the kills readout redrawn";
  EXPECT_EQ(readout(290, 36, 2), "03");
  // Level 3's keys lit again, level 4's back to unlit.
  for (char k : {'A', 'G', ':'}) EXPECT_EQ(p[int(k)][0], 42) << k;
  for (char k : {'Q', 'W', 'E', 'R', 'U', 'I', 'O', 'P'}) EXPECT_EQ(p[int(k)][2], 63) << k;
  frame(3);  // the shield animation runs on
  for (int entry : r.black_stripes) EXPECT_TRUE(black(entry)) << entry;
  for (int entry = 240; entry < 240 + std::min<int>(shields, 10); ++entry) EXPECT_FALSE(black(entry)) << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatTest,
    ::testing::Values(
        // A clean level: the extra shield is taken back, its stripe black again.
        Repeat{"CleanFromSeven", 7, true, 0, 7, "07", {247, 248, 249}},
        Repeat{"CleanFromNine", 9, true, 0, 9, "09", {249}},
        Repeat{"CleanFromTen", 10, true, 0, 10, "10", {}},
        Repeat{"CleanFromEleven", 11, true, 0, 11, "11", {}},
        // Shields lost: back to the level's start.
        Repeat{"LostTwoFromTen", 10, false, 2, 10, "10", {}},
        Repeat{"LostThreeFromSix", 6, false, 3, 6, "06", {246, 247, 248, 249}},
        Repeat{"NotCleanNoneLost", 8, false, 0, 8, "08", {248, 249}}),
    [](const ::testing::TestParamInfo<Repeat>& info) { return std::string(info.param.name); });

TEST_F(LevelProgressionTest, APlayKeyHeldInKeyDoesNotAnswerThePrompt) {
  for (PcKey held : {PcKey::kSpace, PcKey::kEnter}) {
    start();
    begin();
    finish_level(false);
    press(held);  // typed during the level's last frames: read by the frame loop into `key`
    frame();
    EXPECT_EQ(key, held == PcKey::kSpace ? 32 : 13);
    // The prompt waits for a key typed while it is up: Escape, 2 s later.
    const pc::Nanos up = m.now();
    press_in(2000, PcKey::kEsc);
    frame();
    EXPECT_EQ(key, 27);
    EXPECT_GE(m.now() - up, 2000 * pc::kNanosPerMilli);
    EXPECT_EQ(level, 2) << "no repeat";
    teardown();
    torn_down = false;
  }
}

TEST_F(LevelProgressionTest, OtherKeysLeaveThePromptUp) {
  start();
  begin();
  finish_level(false);
  press_in(100, PcKey::kA);
  press_in(200, PcKey::kF1);
  press_in(300, PcKey::kSpace);
  frame(2);
  EXPECT_EQ(key, 16) << "Space, after the others, continued";
  EXPECT_TRUE(SoundOn) << "F1 at a prompt is no setting";
}

TEST_F(LevelProgressionTest, CompletingLevel12EndsTheGameWithoutAPrompt) {
  start(12);
  EXPECT_EQ(startingkills, 1078);
  begin();
  finish_level(true);
  EXPECT_EQ(level, 13);
  frame(2);
  EXPECT_EQ(key, 27);
  EXPECT_EQ(shields, 10) << "no extra shield after the last level";
}

TEST_F(LevelProgressionTest, ALostGameRunsOutThroughTheLevelsWithoutRepeatingOrContinuing) {
  struct Case {
    std::int16_t level;
    PcKey typed_before;  // a key typed in the frame before the fatal bomb
    std::vector<std::string> levels_shown;
  };
  const Case cases[] = {
      {4, PcKey::kF6, {"06", "07", "08", "09", "10", "11", "12"}},
      {4, PcKey::kEnter, {"06", "07", "08", "09", "10", "11", "12"}},
      {4, PcKey::kSpace, {"06", "07", "08", "09", "10", "11", "12"}},
      {11, PcKey::kEnter, {}},
  };
  for (const Case& c : cases) {
    start(c.level);
    begin();
    score = 7777;
    levelstartscore = 100;
    shields = 0;
    DrawShieldsLeft(0);
    clear_slots();
    waiting = 0;
    press(c.typed_before);
    frame();
    place(0, 'K', 100, 165);
    Erase[0][0] = Erase[0][1] = TRUE;
    frame();  // the last shield's bomb lands
    EXPECT_TRUE(GameOver);
    std::vector<std::string> shown;
    std::string last = readout(290, 36, 2);
    for (int f = 0; f < 20 && key != 27; ++f) {
      frame();
      const std::string now = readout(290, 36, 2);
      if (now != last) shown.push_back(now);
      last = now;
      EXPECT_EQ(score, 7777) << "never reset to the level's start";
      EXPECT_EQ(shields, -1);
      EXPECT_EQ(readout(290, 46, 2), "00");
      EXPECT_EQ(waiting, 0) << "no new first wave";
    }
    EXPECT_EQ(key, 27);
    EXPECT_EQ(shown, c.levels_shown) << c.level;
    teardown();
    torn_down = false;
  }
}

}  // namespace
