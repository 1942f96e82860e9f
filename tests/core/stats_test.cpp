// The tutor's counts: what a played game counts (hits, wrong keys, bombs
// lost, the time of play), the figures made of them, and the history file
// STATS.CSV: its lines, what it keeps of a damaged or foreign file, and the
// last 1000 games.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/KEYS.h"
#include "core/STATS.h"
#include "core/STATSFILE.h"
#include "formats/history_line.h"
#include "screens/RESULTS.h"
#include "tests/core/game_run_support.h"
#include "tests/core/game_support.h"

namespace {

using namespace brelk;
namespace fs = std::filesystem;

// A character's tally (the table is indexed by character code).
KEY_TALLY& tally(GAME_STATS& s, char c) { return s.keys[static_cast<unsigned char>(c)]; }

struct CountingTest : game_test::PlayRig {
  void SetUp() override {
    start();
    begin();
    clear_slots();
    frame(2);
  }
};

TEST_F(CountingTest, APlayedGameCountsHitsWrongKeysLostBombsAndItsTimeOfPlay) {
  place(0, 'A', 20, 40);
  place(1, 'S', 60, 40);
  place(2, 'D', 100, 163);  // reaches the ground in a few frames
  frame();
  press_char('a');       // a hit, typed in lower case
  press_char('q');       // no bomb carries it: a wrong key
  press_char(';');       // nor this one
  press_space();         // Space is not counted
  press(pc::PcKey::kF5); // nor a function key
  press(pc::PcKey::kF5);
  frame();
  press_char('s');
  frame(30);
  EXPECT_EQ(Stats.keys[static_cast<unsigned char>('A')].hits, 1);
  EXPECT_EQ(Stats.keys[static_cast<unsigned char>('S')].hits, 1);
  EXPECT_EQ(Stats.keys[static_cast<unsigned char>('Q')].wrong, 1);
  EXPECT_EQ(Stats.keys[static_cast<unsigned char>(';')].wrong, 1);
  EXPECT_EQ(Stats.keys[static_cast<unsigned char>('D')].lost, 1);
  EXPECT_EQ(Stats.keys[static_cast<unsigned char>(' ')].wrong, 0);
  EXPECT_EQ(Stats.hits, 2);
  EXPECT_EQ(Stats.wrong, 2);
  EXPECT_EQ(Stats.lost, 1);
  // 34 frames of frame_skip + 1 = 3 retraces each, give or take the flips.
  EXPECT_NEAR(Stats.retraces, 34 * 3, 4);
  EXPECT_EQ(Stats.firstlevel, 1);
  EXPECT_EQ(Stats.lastlevel, 1);

  // Out of play (at a prompt) the time of play stands still, and keys
  // handled then, a wrong one or a hit, are not counted.
  const std::int32_t retraces = Stats.retraces;
  const GAME_STATS before = Stats;
  InPlay = FALSE;
  place(3, 'W', 140, 40);
  press_char('q');
  press_char('w');
  check_hits();
  check_hits();
  EXPECT_EQ(letters[3].active, 4) << "the key was handled: W's bomb destroyed";
  const pc::Nanos from = m.now();
  while (m.now() < from + 2 * pc::kNanosPerSecond) m.spend(pc::kNanosPerMilli);
  EXPECT_EQ(Stats.retraces, retraces);
  EXPECT_EQ(Stats.hits, before.hits);
  EXPECT_EQ(Stats.wrong, before.wrong);
  EXPECT_EQ(tally(Stats, 'Q').wrong, 1) << "the wrong Q typed in play, and no more";
  EXPECT_EQ(tally(Stats, 'W').hits, 0);
}

// A wrong key is counted where it was most likely meant, at the press: for
// the lowest bomb falling with a character on a key next to the one
// pressed; with none, it is a stray of the key pressed.
TEST_F(CountingTest, AWrongKeyCountsForTheBombNextToItOrAsAStray) {
  place(0, 'F', 20, 40);
  place(1, 'D', 60, 100);  // lower than F's
  place(2, ':', 100, 20);
  frame();
  press_char('g');  // next to F only
  press_char('r');  // touches D and F: the lower, D
  press_char('q');  // no bomb near it: a stray
  press_char(';');  // the other legend of ':''s key
  press_char('f');  // a hit
  press_char('g');  // F's bomb is gone: G is nobody's
  frame();
  EXPECT_EQ(tally(Stats, 'F').meant, 1);
  EXPECT_EQ(tally(Stats, 'D').meant, 1);
  EXPECT_EQ(tally(Stats, ':').meant, 1);
  EXPECT_EQ(tally(Stats, 'Q').wrong, 1);
  EXPECT_EQ(tally(Stats, 'G').wrong, 1);
  for (char c : std::string("R;"))
    EXPECT_EQ(tally(Stats, c).wrong + tally(Stats, c).meant, 0) << c << ": counted for the bomb it was meant for";
  EXPECT_EQ(tally(Stats, 'G').meant, 0);
  EXPECT_EQ(tally(Stats, 'F').hits, 1);
  EXPECT_EQ(Stats.wrong, 5) << "every wrong key counts against the game";
  EXPECT_EQ(Stats.hits, 1);
  EXPECT_EQ(gameaccuracy(&Stats), 16);
}

TEST(StatsFigures, KeysNextToEachOtherOnTheKeyboard) {
  struct Case {
    char pressed, target;
    bool next;
  };
  const Case cases[] = {
      {'G', 'F', true},  {'D', 'F', true},  {'R', 'F', true},   {'T', 'F', true},  {'C', 'F', true},
      {'V', 'F', true},  {'B', 'F', false}, {'Y', 'F', false},  {'H', 'F', false}, {'4', 'F', false},
      {'1', 'Q', true},  {'2', 'Q', true},  {'`', 'Q', false},  {'S', 'Q', false}, {'q', 'A', true},
      {';', ':', true},  {'/', '\'', true}, {'P', '{', true},   {'=', '\\', false}, {'Z', 'A', true},
      {'Z', 'D', false}, {'M', ',', true},  {' ', 'F', false},  {'F', '\n', false},
  };
  for (const Case c : cases) {
    EXPECT_EQ(nextkeys(c.pressed, c.target) != FALSE, c.next) << c.pressed << " for " << c.target;
    EXPECT_EQ(nextkeys(c.target, c.pressed) != FALSE, c.next) << c.target << " for " << c.pressed;
  }
}

TEST_F(CountingTest, APauseOfTenSecondsLosesNothingMovesNoBombAndIsNoPlay) {
  place(0, 'A', 20, 40);
  place(1, 'S', 60, 100);
  frame(3);
  const std::int16_t y0 = y[0], y1 = y[1];
  const std::int32_t points = score, retraces = Stats.retraces;
  const std::int16_t shields_before = shields;
  const pc::Nanos from = m.now();
  press(pc::PcKey::kPause);
  press_in(10000, pc::PcKey::kA);  // ends the pause, and only that
  frame();
  EXPECT_GE(m.now() - from, 10 * pc::kNanosPerSecond);
  EXPECT_LE(y[0] - y0, 2) << "no more than the one frame's step";
  EXPECT_LE(y[1] - y1, 2);
  EXPECT_EQ(score, points);
  EXPECT_EQ(shields, shields_before);
  EXPECT_EQ(letters[0].active, 5) << "the key that ended the pause destroyed nothing";
  EXPECT_EQ(tally(Stats, 'A').hits + tally(Stats, 'A').wrong, 0);
  // The frame that waited out the pause counts as a frame: its retraces
  // and the first of the next (frame_skip + 1 = 3 each), none of the pause.
  EXPECT_LE(Stats.retraces - retraces, 2 * 3) << "the pause is not play";
  // And the game goes on.
  press_char('a');
  frame(2);
  EXPECT_EQ(tally(Stats, 'A').hits, 1);
  EXPECT_GT(score, points);
}

// The time of play is the virtual time the frames took: the frame's length
// is the playfield mode's as the game programs the VGA (800 x 527 dot
// clocks), the time the adapter takes to scan a frame out. Over 300 frames
// a frame of 525 lines would be 3.4 retraces short.
TEST_F(CountingTest, PlayTimeIsTheTimeTheFramesTookAndAPauseAddsNone) {
  EXPECT_EQ(frameclocks(), 800L * 527L);
  std::vector<pc::Nanos> frame_ends;
  const pc::Machine::FrameListener listener = m.add_frame_listener([&] { frame_ends.push_back(m.now()); });
  frame(2);
  ASSERT_GE(frame_ends.size(), 2u);
  const pc::Nanos scanned = frame_ends.back() - frame_ends[frame_ends.size() - 2];
  EXPECT_NEAR(static_cast<double>(scanned), frameclocks() * 1e9 / kPixelClockHz, 1.0) << "the adapter's frame";

  // 300 frames, bombs kept from the ground, then 300 more with a pause of
  // ten seconds among them.
  auto play_frames = [&](bool with_pause) {
    const std::int32_t retraces = Stats.retraces;
    const pc::Nanos from = m.now();
    pc::Nanos paused = 0;
    for (int i = 0; i < 300; ++i) {
      if (i % 50 == 0) clear_slots();
      if (with_pause && i == 100) {
        const pc::Nanos before = m.now();
        press(pc::PcKey::kPause);
        press_in(10000, pc::PcKey::kA);
        frame();
        paused = m.now() - before;
        continue;
      }
      frame();
    }
    struct Run {
      std::int32_t retraces;
      pc::Nanos took, paused;
    };
    return Run{Stats.retraces - retraces, m.now() - from, paused};
  };
  const auto plain = play_frames(false);
  const auto paused = play_frames(true);
  const double retrace_ns = frameclocks() * 1e9 / kPixelClockHz;
  EXPECT_NEAR(plain.retraces * retrace_ns, static_cast<double>(plain.took), 2 * retrace_ns)
      << "play time against the virtual time of 300 frames";
  EXPECT_GE(paused.paused, 10 * pc::kNanosPerSecond);
  EXPECT_NEAR(paused.retraces, plain.retraces, 1) << "the pause added play time";
  GAME_STATS s{};
  s.retraces = plain.retraces;
  EXPECT_NEAR(playtenths(&s), static_cast<double>(plain.took) / (pc::kNanosPerSecond / 10), 1);
}

TEST(StatsFigures, PerMinuteAndAccuracyAreRoundedFromTheCounts) {
  GAME_STATS s{};
  EXPECT_FALSE(hadplay(&s));
  s.retraces = 3596;
  s.lost = 13;
  EXPECT_FALSE(hadplay(&s)) << "a game in which no key was typed";
  EXPECT_EQ(gameaccuracy(&s), 0);
  s.lost = 0;
  s.wrong = 1;
  EXPECT_TRUE(hadplay(&s)) << "a wrong key is a key typed";
  s.wrong = 0;
  EXPECT_EQ(charsperminute(&s), 0);
  // 3583 retraces of the 59.71 Hz mode are 60.003 s.
  s.retraces = 3583;
  s.hits = 120;
  EXPECT_TRUE(hadplay(&s));
  EXPECT_EQ(playtenths(&s), 600);
  EXPECT_EQ(charsperminute(&s), 120);
  EXPECT_EQ(wordsperminute(&s), 24);
  s.hits = 37;  // 36.998 a minute, 7.4 words
  EXPECT_EQ(charsperminute(&s), 37);
  EXPECT_EQ(wordsperminute(&s), 7);
  // The game's accuracy counts every bomb lost and every wrong key.
  s.hits = 100;
  s.lost = 13;
  EXPECT_EQ(gameaccuracy(&s), 88) << "a lost game with 13 bombs lost";
  s.hits = 294;
  s.lost = 0;
  s.wrong = 1;
  EXPECT_EQ(gameaccuracy(&s), 99) << "one wrong key in 295";
  struct Case {
    int hits, wrong, percent;
  };
  for (const Case c : {Case{0, 0, 100}, Case{0, 3, 0}, Case{19, 1, 95}, Case{2, 1, 66}, Case{199, 1, 99}, Case{294, 1, 99}, Case{1, 0, 100}})
    EXPECT_EQ(accuracypercent(c.hits, c.wrong), c.percent) << c.hits << "/" << c.wrong;
}

GAME_STATS some_game() {
  GAME_STATS s{};
  s.keys[static_cast<unsigned char>('A')] = {10, 1, 0, 0};
  s.keys[static_cast<unsigned char>(',')] = {3, 0, 1, 0};
  s.keys[static_cast<unsigned char>('"')] = {1, 2, 0, 0};
  s.keys[static_cast<unsigned char>('Q')] = {0, 1, 0, 0};
  s.hits = 14;
  s.wrong = 4;
  s.lost = 1;
  s.retraces = 1469;  // 24.601 s
  s.firstlevel = 2;
  s.lastlevel = 3;
  return s;
}

TEST(StatsLine, AGamesLineHasItsFieldsInOrderAndReadsBack) {
  const GAME_STATS s = some_game();
  char line[kStatsLineSize];
  formatstatsline(&s, 4836, "1995-06-01 12:03:21", line);
  // Keys in keyboard order: the Q row, the A row, then the Z row's comma;
  // the field is quoted (a comma) and its quote doubled.
  EXPECT_STREQ(line, "1995-06-01 12:03:21,2,3,4836,14,4,1,24.6,34,73,\"Q=0/1/0/0 A=10/1/0/0 \"\"=1/2/0/0 ,=3/0/1/0\"");
  EXPECT_EQ(statslinecpm(line), 34);

  GAME_STATS letters{};
  letters.keys[static_cast<unsigned char>('F')] = {5, 0, 0, 0};
  letters.hits = 5;
  letters.retraces = 600;
  formatstatsline(&letters, 100, "2026-12-25 09:00:00", line);
  EXPECT_STREQ(line, "2026-12-25 09:00:00,0,0,100,5,0,0,10.0,30,100,F=5/0/0/0");
  EXPECT_EQ(statslinecpm(line), 30);

  for (const char* other : {kStatsHeading, "", "1995-06-01 12:03:21,2,3,4836,14,4,1,24.6,34,78",
                            "1995-06-01 12:03:21,2,3,4836,14,4,1,24.6,34,78,F=1/0/0,extra",
                            "1995-06-01,2,3,4836,14,4,1,24.6,34,78,F", "1995-06-01 12:03:21,2,3,-4,14,4,1,24.6,34,78,F",
                            "1995-06-01 12:03:21,2,3,4836,14,4,1,24,34,78,F",
                            "1995-06-01 12:03:21,2,3,4836,14,4,1,24.6,34,78,\"F=1/0/0"})
    EXPECT_EQ(statslinecpm(other), -1) << other;
}

struct StatsFileTest : game_test::GameFixture {
  std::string file() { return test_support::read_file(dir / "STATS.CSV"); }
  void write(const std::string& bytes) { std::ofstream(dir / "STATS.CSV", std::ios::binary) << bytes; }
  static std::string game_line(int cpm) {
    return "1995-06-01 12:00:00,1,1,100,5,0,0,10.0," + std::to_string(cpm) + ",100,F=5/0/0";
  }
  // This game: the PC's clock says 1995-06-01 at power-on.
  void a_game(int hits) {
    resetstats(1);
    Stats.hits = hits;
    Stats.keys[static_cast<unsigned char>('F')].hits = hits;
    Stats.retraces = 3583;  // a minute: cpm = hits
  }
  std::vector<int> recent() { return std::vector<int>(RecentCpm, RecentCpm + RecentGames); }
};

// Every count at its largest: the tallies stop there, the line holds them
// all in its longest form and reads back as written.
TEST(StatsLine, TheLargestCountsAreKeptWrittenAndReadBack) {
  resetstats(1);
  for (KEY_TALLY& t : Stats.keys) t = {kLargestCount - 1, kLargestCount - 1, kLargestCount - 1, kLargestCount - 1};
  Stats.hits = Stats.wrong = Stats.lost = kLargestCount - 1;
  InPlay = TRUE;
  for (int i = 0; i < 3; ++i) {
    countkey('A', TRUE, 0);
    countkey('A', FALSE, 0);
    countkey('S', FALSE, 'A');  // meant for A: A's, not S's
    countlost('A');
  }
  EXPECT_EQ(tally(Stats, 'A').meant, kLargestCount);
  EXPECT_EQ(tally(Stats, 'S').wrong, kLargestCount - 1);
  EXPECT_EQ(tally(Stats, 'A').hits, kLargestCount) << "no wrap";
  EXPECT_EQ(tally(Stats, 'A').wrong, kLargestCount);
  EXPECT_EQ(tally(Stats, 'A').lost, kLargestCount);
  EXPECT_EQ(Stats.hits, kLargestCount);
  for (KEY_TALLY& t : Stats.keys) t = {kLargestCount, kLargestCount, kLargestCount, kLargestCount};
  Stats.retraces = kLargestCount;
  Stats.firstlevel = Stats.lastlevel = 32767;

  char line[kStatsLineSize];
  formatstatsline(&Stats, kLargestCount, "1995-06-01 12:03:21", line);
  const std::string text = line;
  EXPECT_EQ(text.substr(0, 54), "1995-06-01 12:03:21,32767,32767,2147483647,2147483647,");
  EXPECT_NE(text.find(",\"`=2147483647/2147483647/2147483647/2147483647 ~="), std::string::npos) << text;
  EXPECT_NE(text.find(" \"\"=2147483647/2147483647/2147483647/2147483647 "), std::string::npos) << text;
  formats::HistoryGame game;
  ASSERT_TRUE(formats::read_history_line(text, game));
  EXPECT_EQ(game.hits, kLargestCount);
  EXPECT_EQ(game.play_tenths, playtenths(&Stats));
  EXPECT_EQ(game.cpm, charsperminute(&Stats));
  for (char c : std::string(formats::kKeyboardOrder.data())) {
    EXPECT_EQ(game.keys[static_cast<unsigned char>(c)].hits, kLargestCount) << c;
    EXPECT_EQ(game.keys[static_cast<unsigned char>(c)].lost, kLargestCount) << c;
  }
  EXPECT_EQ(statslinecpm(line), charsperminute(&Stats));

  // Every figure of the line at its largest: the longest line there is,
  // which fills the buffer to its last byte.
  for (std::int64_t* figure : {&game.first_level, &game.last_level, &game.score, &game.hits, &game.wrong,
                               &game.lost, &game.play_tenths, &game.cpm, &game.accuracy})
    *figure = formats::kLargestFigure;
  struct {
    char line[formats::kHistoryLineSize];
    char guard = '#';
  } out;
  EXPECT_EQ(formats::write_history_line(game, out.line), formats::kHistoryLineLongest);
  EXPECT_EQ(std::strlen(out.line), formats::kHistoryLineLongest);
  EXPECT_EQ(out.guard, '#') << "nothing written past the buffer";
  formats::HistoryGame back;
  ASSERT_TRUE(formats::read_history_line(out.line, back));
  EXPECT_EQ(back.accuracy, formats::kLargestFigure);
  EXPECT_EQ(back.play_tenths, formats::kLargestFigure);
  EXPECT_EQ(back.keys[static_cast<unsigned char>('"')].wrong, formats::kLargestFigure);
}

// A figure larger than the game can count reads as the largest it counts,
// so that what is made of it stays within reach; other lines stay refused.
TEST(StatsLine, FiguresBeyondTheLargestReadAsTheLargest) {
  struct Case {
    const char* figure;  // the score, hits and chars_per_minute fields
    std::int64_t read;
  };
  for (const Case c : {Case{"0", 0}, Case{"999999999", 999999999}, Case{"2147483647", 2147483647},
                       Case{"2147483648", 2147483647}, Case{"80000000000000000000000000", 2147483647}}) {
    const std::string f = c.figure;
    const std::string line = "1995-05-01 10:00:00,1,2," + f + "," + f + ",0,20," + f + "0.5," + f + ",91,A=" + f +
                             "/1/0 a=" + f + "/0/0";
    formats::HistoryGame game;
    ASSERT_TRUE(formats::read_history_line(line, game)) << line;
    EXPECT_EQ(game.score, c.read) << f;
    EXPECT_EQ(game.hits, c.read) << f;
    EXPECT_EQ(game.cpm, c.read) << f;
    EXPECT_EQ(game.play_tenths, std::min<std::int64_t>(c.read * 100 + 5, formats::kLargestFigure)) << f;
    EXPECT_EQ(game.keys[static_cast<unsigned char>('A')].hits, std::min<std::int64_t>(2 * c.read, formats::kLargestFigure)) << f;
    EXPECT_EQ(statslinecpm(line.c_str()), c.read) << f;
  }
}

// The results chart of a history with a damaged speed: bars in scale, no
// overflow (the sanitizer build checks the arithmetic).
TEST(StatsLine, TheChartsBarsStayInScaleForAnyFigure) {
  struct Case {
    int value, largest, height;
  };
  for (const Case c : {Case{0, 0, 0}, Case{0, 100, 0}, Case{1, 2147483647, 1}, Case{80000000, 80000000, 30},
                       Case{2147483647, 2147483647, 30}, Case{1073741824, 2147483647, 15}, Case{50, 100, 15},
                       Case{-5, 100, 0}, Case{200, 100, 30}})
    EXPECT_EQ(BarHeight(c.value, c.largest, 30), c.height) << c.value << " of " << c.largest;
}

TEST_F(StatsFileTest, TheFirstGameWritesTheHeadingAndItsLine) {
  a_game(42);
  SaveStats(1234);
  const std::string text = file();
  ASSERT_EQ(text.rfind(std::string(kStatsHeading) + "\r\n", 0), 0u) << text;
  const std::string line = text.substr(std::string(kStatsHeading).size() + 2);
  EXPECT_EQ(line.substr(19), ",1,1,1234,42,0,0,60.0,42,100,F=42/0/0/0\r\n");
  EXPECT_EQ(statslinecpm(line.substr(0, line.size() - 2).c_str()), 42);
  EXPECT_EQ(recent(), std::vector<int>{42});
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "STATS.TMP")));
}

TEST_F(StatsFileTest, ADamagedOrForeignFileIsKeptByteForByteAndItsGamesRead) {
  // LF and CR LF lines, a NUL, a line far too long, no line end at the end.
  const std::string foreign = "my own notes\n" + game_line(10) + "\r\n" + std::string("bin\0ary\n", 8) +
                              std::string(5000, 'x') + "\n" + game_line(20) + "\nlast words";
  write(foreign);
  a_game(30);
  SaveStats(1);
  const std::string text = file();
  ASSERT_EQ(text.substr(0, foreign.size()), foreign);
  EXPECT_EQ(text.substr(foreign.size(), 2), "\r\n") << "the unended line is ended";
  EXPECT_EQ(text.find(kStatsHeading), std::string::npos) << "a file of its own keeps its first line";
  EXPECT_EQ(recent(), (std::vector<int>{10, 20, 30}));
}

TEST_F(StatsFileTest, TheLastThousandGamesAreKeptWithEveryOtherLine) {
  std::string lines = std::string(kStatsHeading) + "\r\n";
  for (int i = 0; i < 1000; ++i) lines += game_line(i) + "\r\n" + (i == 0 ? "a note after the oldest\r\n" : "");
  write(lines);
  a_game(77);
  SaveStats(1);
  const std::string text = file();
  EXPECT_EQ(text.find(game_line(0) + "\r\n"), std::string::npos) << "the oldest game goes";
  EXPECT_EQ(text.rfind(std::string(kStatsHeading) + "\r\na note after the oldest\r\n" + game_line(1) + "\r\n", 0), 0u);
  EXPECT_NE(text.find(game_line(999) + "\r\n"), std::string::npos);
  std::size_t games = 0;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    games += statslinecpm(text.substr(at, end - at).c_str()) >= 0;
  EXPECT_EQ(games, 1000u);
  EXPECT_EQ(recent(), (std::vector<int>{991, 992, 993, 994, 995, 996, 997, 998, 999, 77}));
}

// What a practice round is made of comes from the last ten lines, rounds
// and games alike, this game's the last: each key's counts summed, and the
// last five lines' speeds. The chart is of games: rounds are left out.
TEST_F(StatsFileTest, TheLastLinesGiveTheRoundsKeysAndSpeedsAndTheChartLeavesRoundsOut) {
  auto line = [](int first, int cpm, const std::string& keys) {
    return "1995-06-01 12:00:00," + std::to_string(first) + "," + std::to_string(first) + ",100,5,0,0,10.0," +
           std::to_string(cpm) + ",100," + keys;
  };
  std::string lines = std::string(kStatsHeading) + "\r\n";
  lines += line(1, 11, "F=100/0/0/0 Q=0/0/9/0") + "\r\n";  // the eleventh line back: left out
  for (int i = 0; i < 8; ++i) lines += line(1, 20 + i, "F=5/1/0/2 J=3/0/1/0") + "\r\n";
  lines += line(0, 90, "F=9/0/0/1 j=1/0/0/1") + "\r\n";  // a round, old or new figures alike
  write(lines);
  a_game(60);  // F=60/0/0/0
  Stats.keys[static_cast<unsigned char>('J')] = {0, 0, 2, 3};
  SaveStats(1);
  EXPECT_EQ(recent(), (std::vector<int>{11, 20, 21, 22, 23, 24, 25, 26, 27, 60})) << "no round in the chart";
  const KEY_TALLY& f = RecentKeys[static_cast<unsigned char>('F')];
  EXPECT_EQ(f.hits, 8 * 5 + 9 + 60);
  EXPECT_EQ(f.wrong, 8);
  EXPECT_EQ(f.meant, 8 * 2 + 1);
  const KEY_TALLY& j = RecentKeys[static_cast<unsigned char>('J')];
  EXPECT_EQ(j.hits, 8 * 3 + 1);
  EXPECT_EQ(j.lost, 8 + 2);
  EXPECT_EQ(j.meant, 1 + 3);
  EXPECT_EQ(RecentKeys[static_cast<unsigned char>('Q')].lost, 0);
  EXPECT_EQ(std::vector<int>(RecentSpeeds, RecentSpeeds + RecentSpeedCount), (std::vector<int>{25, 26, 27, 90, 60}));

  // With no history, this game alone.
  fs::remove(dir / "STATS.CSV");
  a_game(7);
  SaveStats(1);
  EXPECT_EQ(RecentKeys[static_cast<unsigned char>('F')].hits, 7);
  EXPECT_EQ(std::vector<int>(RecentSpeeds, RecentSpeeds + RecentSpeedCount), std::vector<int>{7});
}

TEST_F(StatsFileTest, AFileThatCannotBeReadIsLeftAloneAndNoLinkIsWrittenThrough) {
  fs::create_directory(dir / "STATS.CSV");
  a_game(5);
  SaveStats(1);
  EXPECT_TRUE(fs::is_directory(dir / "STATS.CSV"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "STATS.TMP")));
  EXPECT_EQ(recent(), std::vector<int>{5}) << "the results screen still has this game";
  fs::remove(dir / "STATS.CSV");

  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  std::ofstream(outside) << "elsewhere";
  fs::create_symlink(outside, dir / "STATS.TMP");
  SaveStats(1);
  EXPECT_EQ(test_support::read_file(outside), "elsewhere");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "STATS.CSV")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "STATS.TMP")));
  fs::remove(outside);
}

// A read error while reading the old history, in the first pass or while it
// is copied: the save ends, the file stays as it was, no line is written
// and the caller is told. (/proc/self/mem reads as an I/O error at its
// start: a link to it stands for a file the disk cannot read.)
TEST_F(StatsFileTest, AReadErrorEndsTheSaveAndKeepsTheOldFile) {
  const std::string history = std::string(kStatsHeading) + "\r\n" + game_line(10) + "\r\n" + game_line(20) + "\r\n";
  struct Case {
    const char* what;
    bool during_copy;  // the first pass reads the file well, the copy does not
  };
  for (const Case c : {Case{"the first pass", false}, Case{"the copy", true}}) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "STATS.CSV");
    if (c.during_copy) write(history);
    else fs::create_symlink("/proc/self/mem", dir / "STATS.CSV");
    // Once the save has made its temporary file (after the first pass,
    // before the copy), the file becomes one that cannot be read.
    pc::Scheduler::Source watch;
    bool swapped = false;
    std::function<void()> look = [&] {
      if (c.during_copy && !swapped && fs::exists(fs::symlink_status(dir / "STATS.TMP"))) {
        fs::remove(dir / "STATS.CSV");
        fs::create_symlink("/proc/self/mem", dir / "STATS.CSV");
        swapped = true;
      }
      m.scheduler().schedule(watch, m.now() + pc::kNanosPerMicro);
    };
    watch = m.scheduler().add_source([&] { look(); });
    m.scheduler().schedule(watch, m.now() + pc::kNanosPerMicro);
    a_game(30);
    EXPECT_FALSE(SaveStats(1)) << "the line was not kept";
    EXPECT_EQ(swapped, c.during_copy);
    EXPECT_EQ(fs::read_symlink(dir / "STATS.CSV"), "/proc/self/mem") << "the file stays as it was";
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "STATS.TMP")));
    EXPECT_EQ(recent(), c.during_copy ? (std::vector<int>{10, 20, 30}) : std::vector<int>{30});
  }
  // And a file read well keeps the line.
  fs::remove(dir / "STATS.CSV");
  write(history);
  a_game(40);
  EXPECT_TRUE(SaveStats(1));
  EXPECT_EQ(file(), history + file().substr(history.size()));
  EXPECT_EQ(recent(), (std::vector<int>{10, 20, 40}));
}

}  // namespace

namespace {

// A whole game played by the program: its line of STATS.CSV says what the
// hall of fame and the results screen say.
TEST(StatsOfAPlayedGame, ItsLineAgreesWithTheHallOfFame) {
  game_run::GameFolder game;
  const int code = game.run(game.generate("--levels 2 --name Tester"));
  ASSERT_EQ(code, 0) << game.output;
  const std::string stats = game_run::read_file(game.dir / "STATS.CSV");
  ASSERT_EQ(stats.rfind(std::string(kStatsHeading) + "\r\n", 0), 0u) << stats;
  const std::string line = stats.substr(std::string(kStatsHeading).size() + 2);
  ASSERT_GE(line.size(), 2u);
  ASSERT_EQ(line.find("\r\n"), line.size() - 2) << "one game, one line";
  // The PC's clock at the game's end: the session started at 12:00:00.
  EXPECT_EQ(line.rfind("1995-06-01 12:0", 0), 0u) << line;
  std::vector<std::string> field;
  for (std::size_t at = 0, comma; field.size() < 10; at = comma + 1) {
    comma = line.find(',', at);
    field.push_back(line.substr(at, comma - at));
  }
  EXPECT_EQ(field[1], "1");
  EXPECT_EQ(field[2], "2");
  std::vector<std::string> table;
  ASSERT_TRUE(game_run::written_table(game_run::read_file(game.dir / "HI_SCORE.DAT"), table));
  bool found = false;
  for (const std::string& entry : table)
    if (entry.rfind("Tester ", 0) == 0) {
      found = true;
      EXPECT_EQ(entry.substr(21), field[3]) << "the score";
    }
  EXPECT_TRUE(found) << "the name in the hall of fame";
  EXPECT_GE(statslinecpm(line.substr(0, line.size() - 2).c_str()), 1);
  // The results screen was shown, and left with Space.
  const game_run::Shot results = game.shot("results.png");
  EXPECT_EQ(results.height, 200);
  EXPECT_GT(results.count(64, 8, 256, 16, game_run::kYellow), 100) << "its title";
  // The score enters the hall of fame: the screen says the name comes next
  // (row 22, in white), and the prompt sits a row above the screen's edge.
  EXPECT_GT(results.count(0, 176, 320, 184, 0xFFFFFF), 100) << "the name comes next";
  EXPECT_EQ(results.count(0, 192, 320, 200, 0xFFFFFF), 0) << "nothing on the last row";
}

}  // namespace
