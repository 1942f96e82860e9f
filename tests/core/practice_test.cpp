// Practice rounds: the composition of a round's 98 characters, PRACTICE.DAT
// and the round's reading of it, the player's recent speed, and the pace,
// played by scripted typists through the round's own loop.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/PRACTICE.h"
#include "core/WAVES.h"
#include "tests/core/game_support.h"

namespace {

using game_test::GameFixture;
using game_test::PlayRig;
namespace fs = std::filesystem;

std::string compose(const std::vector<brelk::PRACTICE_KEY>& keys) {
  std::string chars(brelk::kPracticeLength, '?');
  EXPECT_EQ(brelk::composepractice(keys.data(), static_cast<int>(keys.size()), chars.data()), 98);
  return chars;
}

std::map<char, int> counts(const std::string& chars) {
  std::map<char, int> n;
  for (char c : chars) n[c] += 1;
  return n;
}

bool no_key_follows_itself(const std::string& chars) {
  return std::adjacent_find(chars.begin(), chars.end()) == chars.end();
}

// ---- Composition ----

struct CompositionCase {
  const char* name;
  std::vector<brelk::PRACTICE_KEY> keys;
  std::string practise;  // the keys to practise, most misses first
  std::string steady;    // the keys hit well that fill the rest
};

class Composition : public ::testing::TestWithParam<CompositionCase> {};

TEST_P(Composition, FillsAtLeastHalfWithTheKeysMissedByTheirMissesTheRestWithKeysHitWell) {
  const CompositionCase& c = GetParam();
  const std::string chars = compose(c.keys);
  const auto n = counts(chars);
  EXPECT_TRUE(no_key_follows_itself(chars)) << chars;
  int practised = 0;
  for (char k : c.practise) practised += n.count(k) ? n.at(k) : 0;
  int steady = 0;
  for (char k : c.steady) steady += n.count(k) ? n.at(k) : 0;
  EXPECT_EQ(practised + steady, 98) << chars << ": only the keys expected";
  if (!c.practise.empty()) {
    EXPECT_GE(practised, 49) << chars;
  }
  for (std::size_t i = 1; i < c.practise.size(); ++i)
    EXPECT_GE(n.at(c.practise[i - 1]), n.at(c.practise[i])) << chars << ": weighted by misses";
  for (const auto& [key, times] : n) EXPECT_LE(times, 49) << key << " in " << chars;
  // Spread over the round: each key about as often in either half.
  for (const auto& [key, times] : n) {
    const int first_half = static_cast<int>(std::count(chars.begin(), chars.begin() + 49, key));
    EXPECT_LE(std::abs(2 * first_half - times), 3) << key << " in " << chars;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, Composition,
    ::testing::Values(
        CompositionCase{"TwoMissedTwoHitWell", {{'F', 40, 0}, {'J', 38, 0}, {'D', 10, 6}, {'K', 12, 2}}, "DK", "FJ"},
        CompositionCase{"LowerCaseAndStraysLeftOut",
                        {{'f', 40, 0}, {'d', 10, 4}, {' ', 0, 9}, {'\n', 0, 9}, {'~', 0, 0}},
                        "D",
                        "F"},
        CompositionCase{"OnlyMissedKeysShareTheWholeRound", {{'Q', 1, 9}, {'W', 5, 5}, {'E', 8, 2}}, "QWE", ""},
        CompositionCase{"OneMissedKeyTakesHalfTheRestTheHomeRow", {{'P', 0, 3}}, "P", "ASDFJKL;"},
        CompositionCase{"NoFiguresGiveTheHomeRow", {}, "", "ASDFJKL;"},
        CompositionCase{"AllHitWellShareTheRound", {{'A', 9, 0}, {'S', 9, 0}, {'D', 9, 0}}, "", "ASD"},
        CompositionCase{"TheWorstFiveOfManyAreTheKeysToPractise",
                        {{'A', 1, 9}, {'S', 2, 8}, {'D', 3, 7}, {'F', 4, 6}, {'G', 5, 5}, {'H', 6, 4}, {'J', 50, 0}},
                        "ASDFG",
                        "J"}),
    [](const ::testing::TestParamInfo<CompositionCase>& info) { return std::string(info.param.name); });

TEST(PracticeFigures, TheKeysOfAGameAreThoseItsBombsCarriedWithTheirMisses) {
  brelk::resetstats(1);
  brelk::Stats.keys[static_cast<int>('F')] = {20, 3, 0, 1};  // its strays are no misses
  brelk::Stats.keys[static_cast<int>('D')] = {5, 0, 3, 2};
  brelk::Stats.keys[static_cast<int>('Q')] = {0, 4, 0, 0};  // pressed, never carried by a bomb
  brelk::Stats.keys[static_cast<int>('K')] = {0, 0, 2, 0};
  brelk::PRACTICE_KEY keys[128];
  const int n = brelk::practicekeysof(brelk::Stats.keys, keys);
  std::string got;
  for (int i = 0; i < n; ++i) got += std::string(1, keys[i].Char) + std::to_string(keys[i].Hits) + "/" + std::to_string(keys[i].Misses) + " ";
  EXPECT_EQ(got, "D5/5 F20/1 K0/2 ");
}

TEST(PracticeFigures, RecentSpeedIsTheMedianOfTheLastFiveGamesWithSpeed) {
  struct Case {
    std::vector<int> cpm;
    int speed;
  };
  for (const Case& c : {Case{{}, 40}, Case{{0, 0}, 40}, Case{{90}, 90}, Case{{50, 90}, 70},
                        Case{{300, 10, 20, 30, 40, 50}, 30}, Case{{10, 20, 0, 200, 30, 0}, 25},
                        Case{{100, 60, 80, 0, 70, 90}, 80}}) {
    EXPECT_EQ(brelk::recentspeed(c.cpm.data(), static_cast<int>(c.cpm.size())), c.speed)
        << ::testing::PrintToString(c.cpm);
  }
}

// ---- PRACTICE.DAT ----

struct PracticeFile : GameFixture {};

TEST_F(PracticeFile, IsTheRoundsCharactersAndALineBreakSavedWhole) {
  const std::string chars = compose({{'F', 40, 0}, {'D', 10, 6}, {';', 3, 3}});
  std::ofstream(dir / "PRACTICE.TMP") << "left by a save cut short";
  ASSERT_TRUE(brelk::savepractice(chars.data()));
  const std::string file = test_support::read_file(dir / "PRACTICE.DAT");
  // The level script's form: read as text, a line break at the end.
  EXPECT_TRUE(file == chars + "\r\n" || file == chars + "\n") << file;
  EXPECT_FALSE(fs::exists(dir / "PRACTICE.TMP"));
}

TEST_F(PracticeFile, TheRoundReadsItsLettersFromTheFileAsAGameReadsItsScript) {
  struct Case {
    const char* name;
    const char* file;       // nullptr: no file
    std::string expected;   // the 99 characters of the list
  };
  std::string composed(98, 'J');
  for (int i = 0; i < 98; i += 2) composed[static_cast<std::size_t>(i)] = 'F';
  std::string edited(98, 'K');
  const Case cases[] = {
      {"EditedByThePlayer", nullptr, edited + "\n"},
      {"ShortFileRepeatsItsLastCharacter", "ASDF\n", "ASDF" + std::string(95, '\n')},
      {"NoFileTheComposedCharacters", "", composed + "\n"},
      {"AFolderByThatNameIsNeverReadTheComposedCharacters", "/", composed + "\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir / "PRACTICE.DAT");
    if (c.file == nullptr) std::ofstream(dir / "PRACTICE.DAT", std::ios::binary) << edited << "\r\n";
    else if (std::string(c.file) == "/") fs::create_directory(dir / "PRACTICE.DAT");
    else if (*c.file) std::ofstream(dir / "PRACTICE.DAT", std::ios::binary) << c.file;
    // What the round's own save says: a folder by that name is not replaced.
    const bool folder = fs::is_directory(dir / "PRACTICE.DAT");
    const brelk::BOOL saved = folder ? brelk::savepractice(composed.data()) : TRUE;
    if (folder) {
      EXPECT_FALSE(saved) << c.name;
    }
    const char saved_c = brelk::c;
    brelk::loadpractice(composed.data(), saved);
    std::string list;
    for (brelk::NODE* n = brelk::head->next; n != nullptr; n = n->next) list += n->ch;
    EXPECT_EQ(list, c.expected) << c.name;
    EXPECT_EQ(brelk::current, brelk::head->next) << c.name;
    EXPECT_EQ(brelk::level_ptr[0], brelk::head->next) << c.name;
    EXPECT_EQ(brelk::startingkills, 0) << c.name;
    EXPECT_EQ(brelk::c, saved_c) << c.name << ": the game's own last character stays";
    brelk::freeletters();
  }
}

// ---- The round played ----

// A round played through its own loop by a typist who types its characters
// as dealt, one every 60000 / cpm ms from a second after the start prompt's
// Space.
struct RoundRig : PlayRig {
  std::vector<pc::Scheduler::Source> keys;
  long typed_until_ms = 0;

  void key_at(long ms, pc::PcKey k, bool shift = false) {
    keys.push_back(m.scheduler().add_source([this, k, shift] { m.press_key(k, pc::Modifiers{.shift = shift}); }));
    m.scheduler().schedule(keys.back(), start_ + ms * pc::kNanosPerMilli);
  }
  void typist(const std::string& chars, int cpm) {
    key_at(1000, pc::PcKey::kSpace);
    const long gap_us = 60000000L / cpm;
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const long at = 2000 + static_cast<long>(i) * gap_us / 1000;
      key_at(at, key_of(chars[i]), needs_shift(chars[i]));
      typed_until_ms = at;
    }
  }
  // Plays the round; returns its time of play in seconds.
  double play_round(const std::string& chars, int recorded_cpm) {
    brelk::ResultsScreen = FALSE;
    watchdog_ = m.scheduler().add_source([this] { m.terminate(124, false); });
    m.scheduler().schedule(watchdog_, m.now() + 600 * pc::kNanosPerSecond);
    brelk::playpractice(chars.data(), recorded_cpm);
    torn_down = true;
    return brelk::playtenths(&brelk::Stats) / 10.0;
  }
  pc::Nanos start_ = m.now();
};

const std::string kRound = [] {
  std::string chars(98, '?');
  const std::vector<brelk::PRACTICE_KEY> keys = {{'F', 40, 0}, {'J', 40, 0}, {'D', 5, 7}, {'K', 5, 5}, {';', 2, 4}};
  brelk::composepractice(keys.data(), static_cast<int>(keys.size()), chars.data());
  return chars;
}();

struct SteadyCase {
  const char* name;
  int cpm;       // the typist's speed
  int recorded;  // and the speed the round starts from
  int frame_skip = 2;  // the game speed: 2 medium (the default), 0 very fast
};

class SteadyTypist : public RoundRig, public ::testing::WithParamInterface<SteadyCase> {};

TEST_P(SteadyTypist, TypingAsDealtLosesNoBomb) {
  const SteadyCase& c = GetParam();
  brelk::frame_skip = static_cast<std::int16_t>(c.frame_skip);
  const double seconds = play_round((typist(kRound, c.cpm), kRound), c.recorded);
  EXPECT_EQ(brelk::Stats.lost, 0);
  EXPECT_EQ(brelk::Stats.hits, 98);
  EXPECT_EQ(brelk::Stats.wrong, 0) << "every key found its bomb in the air";
  EXPECT_EQ(brelk::shields, 10);
  EXPECT_FALSE(brelk::GameOver);
  // The round keeps up with the typist: it ends soon after the last key.
  EXPECT_LT(seconds, typed_until_ms / 1000.0 + 1.0);
  // Its history line: no level of the script.
  EXPECT_EQ(brelk::Stats.firstlevel, 0);
  EXPECT_EQ(brelk::Stats.lastlevel, 0);
  const std::string history = test_support::read_file(dir / "STATS.CSV");
  EXPECT_NE(history.find(",0,0,"), std::string::npos) << history;
  EXPECT_FALSE(fs::exists(dir / "HI_SCORE.DAT")) << "a round never enters the hall of fame";
}

INSTANTIATE_TEST_SUITE_P(Speeds, SteadyTypist,
                         ::testing::Values(SteadyCase{"Cpm40", 40, 40}, SteadyCase{"Cpm90", 90, 90},
                                           SteadyCase{"Cpm200", 200, 200},
                                           // slower today: the round follows them down
                                           SteadyCase{"HalfTheRecordedSpeed", 45, 90},
                                           // too fast a game for the pace: the bombs held back
                                           SteadyCase{"Cpm40AtVeryFastGameSpeed", 40, 40, 0}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) { return std::string(info.param.name); });

struct PaceTest : RoundRig {};

TEST_F(PaceTest, ATypistAtTwiceTheirRecordedSpeedGetsAFasterRound) {
  // Recorded 40; typing at 80, the bombs come faster and more fall at once.
  const double seconds = play_round((typist(kRound, 80), kRound), 40);
  EXPECT_EQ(brelk::Stats.lost, 0);
  EXPECT_GE(brelk::PracticePace, 70);
  EXPECT_LE(brelk::PracticePace, 90);
  // At their recorded speed the round would last 98 keys of 1.5 s.
  EXPECT_LT(seconds, 98 * 60.0 / 80 + 2.0);
  EXPECT_GT(brelk::practicebombs(), 2);
}

TEST_F(PaceTest, ALostBombEasesThePace) {
  // Recorded 200, but nothing typed: every bomb lost, the pace falling a
  // quarter with each, down to the slowest.
  key_at(1000, pc::PcKey::kSpace);
  play_round(kRound, 200);
  EXPECT_TRUE(brelk::GameOver);
  EXPECT_LE(brelk::PracticePace, 200 * 3 / 4 * 3 / 4);
}

TEST_F(PaceTest, TheBombsInTheAirFollowThePaceAndTheSettings) {
  struct Case {
    int pace, frame_skip, v, bombs;
    bool every_frame;
  };
  const Case cases[] = {
      {40, 2, 1, 2, true},  {90, 2, 1, 6, true},  {200, 2, 1, 13, true}, {600, 2, 1, 18, true},
      {40, 3, 1, 3, true},  {200, 0, 2, 2, true},  {40, 0, 1, 2, false}, {10, 2, 1, 2, false},
  };
  for (const Case& c : cases) {
    brelk::frame_skip = static_cast<std::int16_t>(c.frame_skip);
    brelk::v = static_cast<std::int16_t>(c.v);
    brelk::startpace(c.pace);
    EXPECT_EQ(brelk::practicebombs(), c.bombs) << c.pace << " cpm, frame_skip " << c.frame_skip << ", v " << c.v;
    int moved = 0;
    for (int i = 0; i < 100; ++i) moved += brelk::practicemotion() ? 1 : 0;
    EXPECT_EQ(moved == 100, c.every_frame) << c.pace << " cpm: " << moved << " of 100 frames";
  }
  brelk::frame_skip = 2;
  brelk::v = 1;
}

}  // namespace
