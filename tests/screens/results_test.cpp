// The results screen after a game: the figures of Stats, the keyboard
// coloured by each key's accuracy, the keys to practise, the chart of the
// last games, and the keys it takes.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/STATS.h"
#include "core/STATSFILE.h"
#include "screens/RESULTS.h"
#include "tests/screens/screen_support.h"

namespace {

using namespace screens_test;

// The key colours as the monitor shows them (the BIOS palette's light
// green, yellow, light red and light blue).
constexpr std::uint32_t kKeyGreen = 0x55FF55, kKeyYellow = 0xFFFF55, kKeyRed = 0xFF5555, kUnlit = 0x5555FF;

struct ResultsTest : ScreenTest {
  void SetUp() override {
    brelk::resetstats(1);
    brelk::RecentGames = 1;
    brelk::RecentCpm[0] = 0;
  }
  // One character's counts, added to the game's totals as the game counts.
  static void tally(char c, int hits, int wrong, int lost) {
    brelk::KEY_TALLY& t = brelk::Stats.keys[static_cast<unsigned char>(c)];
    t.hits += hits;
    t.wrong += wrong;
    t.lost += lost;
    brelk::Stats.hits += hits;
    brelk::Stats.wrong += wrong;
    brelk::Stats.lost += lost;
  }
  static void recent(const std::vector<int>& cpm) {
    brelk::RecentGames = static_cast<int>(cpm.size());
    for (std::size_t i = 0; i < cpm.size(); ++i) brelk::RecentCpm[i] = cpm[i];
  }

  // Shows the screen, looks at it once it is up and ends it with Enter.
  void show_and_look(const std::function<void(const pc::Picture&)>& look) {
    then([&] { look(picture()); }, 1000);
    type(kEnter, 100);
    ASSERT_TRUE(play([] { brelk::ShowResults(); }));
  }

  // The text of columns 0..19 (the practise list's half), trailing blanks removed.
  static std::string left_text(const pc::Picture& pic, int row) {
    std::string s;
    for (int c = 0; c < 20; ++c) s += cell(pic, row, c).ch;
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  // The colour of the legend pixels of `c` (each drawn in entry c); 0 when
  // the screen has none.
  static std::uint32_t legend_colour(const pc::Picture& pic, char c) {
    for (std::uint8_t index : pic.pixels)
      if (index == static_cast<unsigned char>(c)) return pic.palette[index];
    return 0;
  }
};

TEST_F(ResultsTest, ShowsTheGamesFiguresAligned) {
  struct Case {
    const char* what;
    int hits, wrong, lost, retraces, first, last;
    std::vector<std::string> rows;  // rows 3..6 as the player reads them
  };
  const Case cases[] = {
      // 6000 retraces of 800 x 527 clocks are 100.48 s: 345 hits make 206.0
      // a minute, 41.2 words.
      {"a game over levels 2 to 5", 345, 12, 3, 6000, 2, 5,
       {"  Chars/minute  206  Words/minute   41",  //
        "  Accuracy      97%  Time         1:40",  //
        "  Hits          345  Wrong keys     12",  //
        "  Bombs lost      3  Levels        2-5"}},
      // 2700 retraces are 45.22 s: 132.7 a minute, 26.6 words.
      {"a short game on one level", 100, 0, 0, 2700, 3, 3,
       {"  Chars/minute  133  Words/minute   27",  //
        "  Accuracy     100%  Time       45.2 s",  //
        "  Hits          100  Wrong keys      0",  //
        "  Bombs lost      0  Level           3"}},
      // 98 hits in the same 45.22 s: 130.0 a minute.
      {"a practice round", 98, 2, 0, 2700, 0, 0,
       {"  Chars/minute  130  Words/minute   26",  //
        "  Accuracy      98%  Time       45.2 s",  //
        "  Hits           98  Wrong keys      2",  //
        "  Bombs lost      0  Practice    round"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    brelk::resetstats(static_cast<std::int16_t>(k.first));
    tally('F', k.hits, k.wrong, k.lost);
    brelk::Stats.retraces = k.retraces;
    brelk::Stats.lastlevel = static_cast<std::int16_t>(k.last);
    show_and_look([&](const pc::Picture& pic) {
      EXPECT_TRUE(shows_centred(pic, 1, "*** How You Typed ***", kYellow));
      for (int r = 0; r < 4; ++r) {
        const std::string& want = k.rows[static_cast<std::size_t>(r)];
        EXPECT_EQ(row_text(pic, 3 + r), want) << screen_text(pic);
        // The parts between runs of blanks: label, figure, label, figure;
        // labels in yellow, figures in white.
        std::size_t at = 0;
        for (int part = 0; part < 4; ++part) {
          at = want.find_first_not_of(' ', at);
          const std::size_t end = std::min(want.find("  ", at), want.size());
          EXPECT_TRUE(shows(pic, 3 + r, static_cast<int>(at), want.substr(at, end - at), part % 2 ? kWhite : kYellow));
          at = end;
        }
      }
    });
  }
}

TEST_F(ResultsTest, ColoursEachPlayedKeyByItsAccuracyAndLeavesTheOthersUnlit) {
  // Accuracy of a key: hits against hits, wrong keys and bombs lost, in
  // whole percent rounded as the game's accuracy is; a shifted character
  // counts for its key, and both legends of a key take its colour.
  struct Case {
    const char* what;
    char key;
    int hits, wrong, lost;
    std::string legends;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {"95 %", 'A', 95, 5, 0, "A", kKeyGreen},
      {"94 %", 'S', 94, 6, 0, "S", kKeyYellow},
      {"80 %", 'D', 80, 20, 0, "D", kKeyYellow},
      {"79 %", 'F', 79, 21, 0, "F", kKeyRed},
      {"94.5 % shows as 95 %", 'K', 189, 11, 0, "K", kKeyGreen},
      {"95 % with bombs lost as the misses", 'G', 95, 0, 5, "G", kKeyGreen},
      {"94 % with bombs lost as the misses", 'H', 94, 0, 6, "H", kKeyYellow},
      {"only a bomb lost", 'J', 0, 0, 1, "J", kKeyRed},
      {"the shifted character alone", ':', 19, 0, 1, ";:", kKeyGreen},
      {"both characters of a key together", '/', 95, 0, 0, "/?", kKeyYellow},
      {"", '?', 0, 6, 0, "/?", kKeyYellow},  // with '/': 95 of 101, 94 %
  };
  for (const Case& k : cases) tally(k.key, k.hits, k.wrong, k.lost);
  show_and_look([&](const pc::Picture& pic) {
    for (const Case& k : cases)
      for (char c : k.legends) {
        SCOPED_TRACE(std::string(k.what) + ", legend " + c);
        EXPECT_EQ(legend_colour(pic, c), k.colour);
      }
    for (char c : std::string("QZ1!`~\"'"))  // not played
      EXPECT_EQ(legend_colour(pic, c), kUnlit) << c;
    // What the colours mean, row 16.
    EXPECT_TRUE(shows_all(pic, {{16, 2, "95%+", kKeyGreen},
                                {16, 9, "80%+", kKeyYellow},
                                {16, 16, "under 80%", kKeyRed},
                                {16, 28, "not played", kUnlit}}));
  });
}

TEST_F(ResultsTest, ListsTheThreeWorstKeysMissedTiesToMoreBombsLostThenKeyboardOrder) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> tallies;  // character, hits, wrong, lost
    std::vector<std::string> rows;          // rows 19, 21 and 23, left half
  };
  const Case cases[] = {
      {"more keys missed than shown",
       {{'Z', 3, 1, 0},    // 75 %
        {'Q', 1, 1, 0},    // 50 %, after 1 on the keyboard: left out
        {'1', 1, 1, 0},    // 50 %
        {'J', 1, 0, 1},    // 50 %, a bomb lost: before the others at 50 %
        {'A', 0, 2, 0},    // 0 %
        {'F', 50, 0, 0}},  // never missed
       {" A    0%", " J   50%  1 lost", " 1!  50%"}},
      {"one key missed, at 100 % once rounded", {{'F', 50, 0, 0}, {'L', 250, 0, 1}}, {" L  100%  1 lost", "", ""}},
      {"no key missed", {{'F', 50, 0, 0}, {'J', 20, 0, 0}}, {" All keys spot on!", "", ""}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    for (const auto& t : k.tallies) tally(static_cast<char>(t[0]), t[1], t[2], t[3]);
    show_and_look([&](const pc::Picture& pic) {
      EXPECT_TRUE(shows(pic, 18, 1, "Keys to practise", kYellow));
      for (int r = 0; r < 3; ++r) EXPECT_EQ(left_text(pic, 19 + 2 * r), k.rows[static_cast<std::size_t>(r)]) << r;
    });
  }
  // Each key's accuracy in its colour, the bombs lost in white.
  SetUp();
  tally('A', 0, 2, 0);
  tally('J', 1, 0, 1);
  show_and_look([&](const pc::Picture& pic) {
    EXPECT_TRUE(shows_all(pic, {{19, 1, "A    0%", kKeyRed}, {21, 1, "J   50%", kKeyRed}, {21, 10, "1 lost", kWhite}}));
  });
}

TEST_F(ResultsTest, ChartsTheLastGamesScaledToTheLargestWithThisGameMarked) {
  // Bar i (oldest first) stands on the baseline at pixel row 183, 10 pixels
  // wide from x = 170 + 14 i, at most 30 pixels high.
  struct Case {
    const char* what;
    std::vector<int> cpm;
    std::vector<int> heights;
  };
  const Case cases[] = {
      {"three games, this one not the best", {40, 80, 60}, {15, 30, 23}},
      {"ten games, this one the best", {50, 100, 75, 0, 25, 60, 90, 30, 45, 120},
       {13, 25, 19, 0, 6, 15, 23, 8, 11, 30}},
      {"the first game", {37}, {30}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    recent(k.cpm);
    show_and_look([&](const pc::Picture& pic) {
      EXPECT_TRUE(shows(pic, 18, 21, "Chars/min by game", kYellow));
      EXPECT_TRUE(shows(pic, 23, 21, "This game: " + std::to_string(k.cpm.back()), kYellow));
      for (int i = 0; i < 10; ++i) {
        const int x = 170 + 14 * i + 5;
        int height = 0;
        std::uint32_t colour = 0;
        while (height < 40) {
          const int index = pic.pixels[static_cast<std::size_t>((182 - height) * 320 + x)];
          if (index == 0) break;
          colour = pic.palette[static_cast<std::size_t>(index)];
          ++height;
        }
        const bool shown = i < static_cast<int>(k.cpm.size());
        EXPECT_EQ(height, shown ? k.heights[static_cast<std::size_t>(i)] : 0) << "bar " << i;
        if (height > 0) {
          EXPECT_EQ(colour, i + 1 == static_cast<int>(k.cpm.size()) ? kYellow : kUnlit) << "bar " << i;
        }
      }
    });
  }
}

TEST_F(ResultsTest, ThrowsAwayKeysOfItsFirstHalfSecondThenEndsOnAnAnswerFadedOut) {
  // Keys at times of their own (ms after the screen is called), typed
  // whether the screen reads them or not.
  const pc::Nanos start = m.now();
  std::vector<pc::Scheduler::Source> keys;
  auto key_at = [&](double ms, KeyStroke k) {
    keys.push_back(m.scheduler().add_source([this, k] { m.keyboard().push(k); }));
    m.scheduler().schedule(keys.back(), start + static_cast<pc::Nanos>(ms * pc::kNanosPerMilli));
  };
  tally('F', 10, 0, 0);
  m.keyboard().push(key('f'));  // still typing when the game ended
  m.keyboard().push(kF1);
  key_at(100, key('j'));
  key_at(300, kF10);
  key_at(480, key('k'));
  key_at(499, kLeft);
  key_at(800, kF10);  // after the first half second: no answer, taken whole
  key_at(850, key('a'));
  key_at(900, kSpace);  // the answer
  pc::Nanos shown_at = 0;
  then([&] {
    shown_at = m.now();
    EXPECT_TRUE(shows_centred(24, "Enter: practise   Space or Esc: go on", kWhite));
    EXPECT_FALSE(dac_black());
  }, 700);
  int answer = 0;
  ASSERT_TRUE(play([&] { answer = brelk::ShowResults(); }));
  EXPECT_EQ(answer, 32);
  const double ended_ms = static_cast<double>(m.now() - start) / pc::kNanosPerMilli;
  EXPECT_GT(ended_ms, 900 + 400) << "ended on the Space at 900 ms, then faded out";
  EXPECT_LT(ended_ms, 900 + 600);
  EXPECT_NE(shown_at, 0);
  EXPECT_EQ(m.keyboard().size(), 0u);
  EXPECT_FALSE(m.dos().scan_code_pending()) << "the function key is taken whole";
  EXPECT_TRUE(dac_black());

  // Just past the half second, a key is taken.
  const pc::Nanos again = m.now();
  SetUp();
  const auto id = m.scheduler().add_source([this] { m.keyboard().push(kEnter); });
  m.scheduler().schedule(id, again + 530 * pc::kNanosPerMilli);
  ASSERT_TRUE(play([] { brelk::ShowResults(); }));
  const double second_ms = static_cast<double>(m.now() - again) / pc::kNanosPerMilli;
  EXPECT_LT(second_ms, 530 + 600) << "ended on the key at 530 ms";
  EXPECT_TRUE(dac_black());
}

// Enter asks for a practice round, Space and Esc go on; letters, digits,
// Backspace, Tab and function or cursor keys do nothing there.
TEST_F(ResultsTest, OnlyEnterSpaceAndEscAnswer) {
  struct Case {
    KeyStroke answer;
    int code;
  };
  for (const Case& c : {Case{kEnter, 13}, Case{kSpace, 32}, Case{kEsc, 27}}) {
    SetUp();
    const pc::Nanos start = m.now();
    std::vector<pc::Scheduler::Source> keys;
    int at = 800;
    for (const KeyStroke k : {key('f'), key('j'), key('1'), kBackspace, kTab, kLeft, kF1, c.answer}) {
      keys.push_back(m.scheduler().add_source([this, k] { m.keyboard().push(k); }));
      m.scheduler().schedule(keys.back(), start + at * pc::kNanosPerMilli);
      at += 100;
    }
    int answer = 0;
    ASSERT_TRUE(play([&] { answer = brelk::ShowResults(); }));
    EXPECT_EQ(answer, c.code);
    const double ended_ms = static_cast<double>(m.now() - start) / pc::kNanosPerMilli;
    EXPECT_GT(ended_ms, 1500 + 400) << "only the answer, the last key, ends it";
    EXPECT_EQ(m.keyboard().size(), 0u);
  }
}

// The screen of a good game and of a poor one, as a player reads them:
// the figures, the keys lit by their accuracy, the keys to practise and the
// chart. Both are written into the build folder to be looked at
// (results/results-good.ppm and results-bad.ppm;
// convert -scale 400% build/results/results-good.ppm good.png).
TEST_F(ResultsTest, PicturesOfAGoodAndAPoorGameShowTheirFigures) {
  const std::string folder = BRELK_RESULTS_SHOT_DIR;
  std::filesystem::create_directories(folder);
  auto save = [&](const pc::Picture& pic, const std::string& name) {
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out << "P6\n" << pic.width << " " << pic.height << "\n255\n";
    for (std::uint8_t index : pic.pixels) {
      const std::uint32_t rgb = pic.palette[index];
      const char bytes[3] = {static_cast<char>(rgb >> 16), static_cast<char>(rgb >> 8), static_cast<char>(rgb)};
      out.write(bytes, 3);
    }
  };
  struct Look {
    std::vector<std::string> figures;     // rows 3..6
    std::vector<std::string> practise;    // rows 19, 21 and 23, left half
    std::string lit, unlit;               // legends in a key's colour, and unlit
    std::uint32_t lit_colour;
    std::string this_game;                // row 23 of the chart
  };
  auto look_at = [&](const Look& want, const std::string& name) {
    show_and_look([&](const pc::Picture& pic) {
      save(pic, name);
      for (int r = 0; r < 4; ++r)
        EXPECT_EQ(row_text(pic, 3 + r), want.figures[static_cast<std::size_t>(r)]) << screen_text(pic);
      for (int r = 0; r < 3; ++r)
        EXPECT_EQ(left_text(pic, 19 + 2 * r), want.practise[static_cast<std::size_t>(r)]) << screen_text(pic);
      for (char c : want.lit) EXPECT_EQ(legend_colour(pic, c), want.lit_colour) << name << ": " << c;
      for (char c : want.unlit) EXPECT_EQ(legend_colour(pic, c), kUnlit) << name << ": " << c;
      EXPECT_TRUE(shows(pic, 23, 21, want.this_game, kYellow)) << screen_text(pic);
    });
  };
  // A good game: levels 1-4, the home row and the top row, hardly a miss.
  // 812 hits in 12000 retraces (200.96 s, shown 3:21): 242.4 a minute.
  brelk::resetstats(1);
  for (char c : std::string("ASDFGHJKL;QWERTYUIOP")) tally(c, 40, c == 'P' ? 2 : 0, 0);
  tally(':', 12, 1, 0);
  tally('Q', 0, 1, 1);
  brelk::Stats.retraces = 60 * 60 * 3 + 1200;
  brelk::Stats.lastlevel = 4;
  recent({120, 135, 128, 150, 142, 160, 171, 165, 180, brelk::charsperminute(&brelk::Stats)});
  look_at({{"  Chars/minute  242  Words/minute   48",  //
            "  Accuracy     100%  Time         3:21",  //
            "  Hits          812  Wrong keys      4",  //
            "  Bombs lost      1  Levels        1-4"},
           {" Q   95%  1 lost", " P   95%", " ;:  98%"},
           "ASDFGHJKL;:QWERTYUIOP",
           "ZXCVBNM1!`~\\|",
           kKeyGreen,
           "This game: 242"},
          "results-good.ppm");
  // A poor game: level 8 only, many wrong keys and bombs lost. 69 hits in
  // 2280 retraces (38.18 s): 108.4 a minute.
  brelk::resetstats(8);
  const char* keys = "ZXCVM,./";
  for (int i = 0; keys[i] != '\0'; ++i) tally(keys[i], 12 - i, i, i / 2);
  tally('?', 1, 3, 2);
  brelk::Stats.retraces = 60 * 38;
  recent({60, 72, brelk::charsperminute(&brelk::Stats)});
  look_at({{"  Chars/minute  108  Words/minute   22",  //
            "  Accuracy      69%  Time       38.2 s",  //
            "  Hits           69  Wrong keys     31",  //
            "  Bombs lost     14  Level           8"},
           {" /?  29%  5 lost", " .>  40%  3 lost", " ,<  50%  2 lost"},
           "/?.>,<",
           "ASDFQWERTYB1!`~\\|",
           kKeyRed,
           "This game: 108"},
          "results-bad.ppm");
}
}  // namespace
