// The speaker sounds as a state machine: each state's note and the state
// after it, the speaker left on or off, and the 2 ms blip that ends a hit.
#include <gtest/gtest.h>

#include <string>

#include "core/SOUNDS.h"
#include "pc/pit.h"
#include "tests/core/game_support.h"

namespace {

struct Step {
  std::int16_t state;
  unsigned hz;       // the note of the step
  bool still_on;     // the speaker sounds on after the step
  std::int16_t next;
  int ms;            // the step's own duration
};

class SoundStepTest : public game_test::GameFixture, public ::testing::WithParamInterface<Step> {};

TEST_P(SoundStepTest, PlaysItsNoteAndMovesOn) {
  const Step s = GetParam();
  brelk::Sounds = s.state;
  const pc::Nanos before = m.now();
  brelk::PlaySounds();
  EXPECT_EQ(brelk::Sounds, s.next);
  EXPECT_EQ(m.speaker().on(), s.still_on);
  EXPECT_EQ(m.speaker().divisor(), pc::kPitClockHz / s.hz);
  EXPECT_NEAR(static_cast<double>(m.now() - before) / pc::kNanosPerMilli, s.ms, 0.1);
  if (!s.still_on) {
    // The note was sounded before the speaker went off.
    bool sounded = false;
    for (const auto& change : m.speaker().timeline()) sounded |= change.on && change.divisor == pc::kPitClockHz / s.hz;
    EXPECT_TRUE(sounded);
  }
}

INSTANTIATE_TEST_SUITE_P(TheSoundTable, SoundStepTest,
                         ::testing::Values(Step{96, 240, true, 95, 0}, Step{95, 280, true, 94, 0},
                                           Step{94, 240, true, 44, 0}, Step{48, 126, true, 44, 0},
                                           Step{44, 144, true, 43, 0}, Step{43, 144, false, 0, 0},
                                           Step{24, 180, true, 28, 0}, Step{28, 208, false, 0, 2}),
                         [](const ::testing::TestParamInfo<Step>& info) {
                           return "State" + std::to_string(info.param.state);
                         });

using SoundsTest = game_test::GameFixture;

TEST_F(SoundsTest, TheThreeSoundsRunOneNotePerCallToSilence) {
  struct Sound {
    std::int16_t start;
    int notes;
  };
  for (const Sound sound : {Sound{24, 2}, Sound{48, 3}, Sound{96, 5}}) {
    brelk::Sounds = sound.start;
    int calls = 0;
    while (brelk::Sounds > 0 && calls < 10) {
      brelk::PlaySounds();
      ++calls;
    }
    EXPECT_EQ(calls, sound.notes) << sound.start;
    EXPECT_FALSE(m.speaker().on());
  }
}

using SoundAtSetUpTest = game_test::PlayRig;

TEST_F(SoundAtSetUpTest, ASoundCutOffByTheLastGameDoesNotPlayInTheNext) {
  // The last game ended in the middle of a sound: its next note is not to
  // sound when this game's first frame is drawn.
  for (const std::int16_t cut_off : {std::int16_t{43}, std::int16_t{28}, std::int16_t{95}}) {
    SCOPED_TRACE(cut_off);
    brelk::Sounds = cut_off;
    start();
    EXPECT_EQ(brelk::Sounds, 0);
    begin();
    const std::size_t changes = m.speaker().timeline().size();
    frame(3);
    EXPECT_EQ(m.speaker().timeline().size(), changes) << "the speaker stays as it was";
    EXPECT_FALSE(m.speaker().on());
    teardown();
  }
}

}  // namespace
