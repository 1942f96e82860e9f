// The results screen after a game: the figures of Stats, the keyboard
// coloured by each key's accuracy, the keys to practise, the chart of the
// last games, and the keys it takes.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/GAMEVARS.h"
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
  // One character's counts, added to the game's totals as the game counts:
  // `wrong` its strays, `meant` the presses near it meant for its bombs,
  // both wrong keys of the game.
  static void tally(char c, int hits, int wrong, int lost, int meant = 0) {
    brelk::KEY_TALLY& t = brelk::Stats.keys[static_cast<unsigned char>(c)];
    t.hits += hits;
    t.wrong += wrong;
    t.lost += lost;
    t.meant += meant;
    brelk::Stats.hits += hits;
    brelk::Stats.wrong += wrong + meant;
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
  static std::string left_text(const pc::Picture& pic, int row) { return text_of(pic, row, 0, 20); }
  // The text of `count` columns from `from`, trailing blanks removed.
  static std::string text_of(const pc::Picture& pic, int row, int from, int count) {
    std::string s;
    for (int c = from; c < from + count; ++c) s += cell(pic, row, c).ch;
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
      // a minute, 41.2 words. Accuracy: 345 of 345 + 12 + 3, 95.8 %, rounded
      // down.
      {"a game over levels 2 to 5", 345, 12, 3, 6000, 2, 5,
       {"  Chars/minute  206  Words/minute   41",  //
        "  Accuracy      95%  Time         1:40",  //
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
      // Every bomb lost counts against it: 100 of 113, 88.5 %.
      {"a lost game with 13 bombs lost", 100, 0, 13, 2700, 1, 1,
       {"  Chars/minute  133  Words/minute   27",  //
        "  Accuracy      88%  Time       45.2 s",  //
        "  Hits          100  Wrong keys      0",  //
        "  Bombs lost     13  Level           1"}},
      // 294 of 295, 99.66 %: only a perfect game shows 100 %.
      {"one wrong key in 295", 294, 1, 0, 2700, 1, 1,
       {"  Chars/minute  390  Words/minute   78",  //
        "  Accuracy      99%  Time       45.2 s",  //
        "  Hits          294  Wrong keys      1",  //
        "  Bombs lost      0  Level           1"}},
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

// The pixels of the frame around the cap of the key whose legends are in
// entry `legend`: white wherever the cap's outline runs, or not at all.
struct CapFrame {
  int white = 0, outline = 0;
};
CapFrame cap_frame(const pc::Picture& pic, char legend) {
  // The cap's box: the legend's pixels lie inside it, a pixel in from its
  // left edge; the caps are 7 x 13 on rows of the key map 14 lines apart.
  int x0 = 320, y0 = 200;
  for (int i = 0; i < 320 * 200; ++i)
    if (pic.pixels[static_cast<std::size_t>(i)] == static_cast<unsigned char>(legend)) {
      x0 = std::min(x0, i % 320);
      y0 = std::min(y0, i / 320);
    }
  CapFrame f;
  if (x0 == 320) return f;
  const int left = x0 - 1;
  const int top = 64 + (y0 - 64) / 14 * 14;  // the row's caps begin at 64, 78, 92, 106
  for (int y = top + 1; y < top + 12; ++y)
    for (int x : {left, left + 6}) {
      ++f.outline;
      f.white += pic.palette[pic.pixels[static_cast<std::size_t>(y * 320 + x)]] == kWhite;
    }
  return f;
}

TEST_F(ResultsTest, ColoursEachKeyMetByItsAccuracyAndLeavesTheOthersUnlit) {
  // Accuracy of a key: its hits against its hits, its bombs lost and the
  // presses meant for it, in whole percent rounded down; a shifted
  // character counts for its key, and both legends of a key take its
  // colour. Strays count for no key's colour; a key no bomb carried stays
  // unlit. Keys under 80 % are framed in white too.
  struct Case {
    const char* what;
    char key;
    int hits, wrong, lost, meant;
    std::string legends;
    std::uint32_t colour;
    bool framed;
  };
  const Case cases[] = {
      {"95 %", 'A', 95, 0, 0, 5, "A", kKeyGreen, false},
      {"94 %", 'S', 94, 0, 0, 6, "S", kKeyYellow, false},
      {"80 %", 'D', 80, 0, 0, 20, "D", kKeyYellow, false},
      {"79 %", 'F', 79, 0, 0, 21, "F", kKeyRed, true},
      {"94.5 % is not 95 %", 'K', 189, 0, 0, 11, "K", kKeyYellow, false},
      {"95 % with bombs lost as the misses", 'G', 95, 0, 5, 0, "G", kKeyGreen, false},
      {"strays are not its misses", 'H', 50, 40, 0, 0, "H", kKeyGreen, false},
      {"only a bomb lost", 'J', 0, 0, 1, 0, "J", kKeyRed, true},
      {"the shifted character alone", ':', 19, 0, 1, 0, ";:", kKeyGreen, false},
      {"both characters of a key together", '/', 95, 0, 0, 0, "/?", kKeyYellow, false},
      {"", '?', 0, 0, 0, 6, "/?", kKeyYellow, false},  // with '/': 95 of 101, 94 %
      {"strays alone: no bomb met", 'Q', 0, 9, 0, 0, "Q", kUnlit, false},
      {"a press meant for it, its bomb still falling at the end", 'L', 0, 0, 0, 1, "L", kKeyRed, true},
  };
  for (const Case& k : cases) tally(k.key, k.hits, k.wrong, k.lost, k.meant);
  show_and_look([&](const pc::Picture& pic) {
    for (const Case& k : cases)
      for (char c : k.legends) {
        SCOPED_TRACE(std::string(k.what) + ", legend " + c);
        EXPECT_EQ(legend_colour(pic, c), k.colour);
        const CapFrame f = cap_frame(pic, c);
        EXPECT_EQ(f.white, k.framed ? f.outline : 0);
      }
    for (char c : std::string("Z1!`~\"'"))  // no bomb carried them
      EXPECT_EQ(legend_colour(pic, c), kUnlit) << c;
    // What the colours mean, left of the keyboard.
    EXPECT_TRUE(shows_all(pic, {{8, 3, "95%+", kKeyGreen},
                                {10, 3, "80%+", kKeyYellow},
                                {12, 3, "<80%", kKeyRed},
                                {14, 3, "no bomb", kUnlit}}));
  });
}

TEST_F(ResultsTest, ListsTheKeysMissedMostForTheirChancesAndTheStraysApart) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> tallies;  // character, hits, wrong (strays), lost, meant
    std::vector<std::string> rows;          // rows 18 to 20, left half
    std::vector<std::string> strays;        // rows 10, 12 and 14, right of the keyboard
  };
  const Case cases[] = {
      {"more keys missed than shown",
       {{'Z', 3, 0, 0, 1},    // 1 of 4 chances missed
        {'Q', 1, 0, 0, 1},    // 1 of 2, after 1 on the keyboard: left out
        {'1', 1, 0, 0, 1},    // 1 of 2
        {'J', 2, 0, 1, 1},    // 2 of 4: as many for its chances, more misses
        {'A', 0, 0, 2, 0},    // 2 of 2
        {'F', 50, 0, 0, 0}},  // never missed
       {" A    0%  2 missed", " J   50%  2 missed", " 1!  50%  1 missed"},
       {}},
      {"one key missed, under 100 % by a bomb lost", {{'F', 50, 0, 0, 0}, {'L', 250, 0, 1, 0}},
       {" L   99%  1 missed", "", ""}, {}},
      {"strays are not keys to practise", {{'F', 50, 0, 0, 0}, {'G', 0, 6, 0, 0}, {'Q', 0, 2, 0, 0}, {'J', 20, 1, 0, 0}},
       {" All keys spot on!", "", ""}, {"G  6", "Q  2", "J  1"}},
      {"three strays shown, a row apart", {{'F', 50, 0, 0, 0}, {';', 0, 4, 0, 0}, {'S', 0, 3, 0, 0}, {'Q', 0, 2, 0, 0}, {'W', 0, 1, 0, 0}},
       {" All keys spot on!", "", ""}, {";: 4", "S  3", "Q  2"}},
      {"no bomb met", {{'P', 0, 3, 0, 0}}, {" No bombs met.", "", ""}, {"P  3"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SetUp();
    for (const auto& t : k.tallies) tally(static_cast<char>(t[0]), t[1], t[2], t[3], t[4]);
    show_and_look([&](const pc::Picture& pic) {
      EXPECT_TRUE(shows(pic, 16, 1, "Keys to practise", kYellow));
      EXPECT_EQ(left_text(pic, 17), "") << "a row between the heading and its keys";
      for (int r = 0; r < 3; ++r) EXPECT_EQ(left_text(pic, 18 + r), k.rows[static_cast<std::size_t>(r)]) << r;
      EXPECT_EQ(text_of(pic, 8, 31, 9), k.strays.empty() ? "" : "Strays");
      for (int r = 0; r < 6; ++r) {
        const std::size_t n = static_cast<std::size_t>(r / 2);
        EXPECT_EQ(text_of(pic, 10 + r, 31, 9), r % 2 == 0 && n < k.strays.size() ? k.strays[n] : "") << r;
      }
    });
  }
  // Each key's accuracy in its colour, its misses in white.
  SetUp();
  tally('A', 0, 0, 2, 0);
  tally('J', 1, 0, 0, 1);
  show_and_look([&](const pc::Picture& pic) {
    EXPECT_TRUE(shows_all(pic, {{18, 1, "A    0%", kKeyRed}, {19, 1, "J   50%", kKeyRed}, {19, 10, "1 missed", kWhite}}));
  });
}

TEST_F(ResultsTest, ChartsTheLastGamesOnAScaleWithThisGameMarked) {
  // Bar i (oldest first) stands on the baseline at pixel row 164, 7 pixels
  // wide from x = 196 + 9 i; the scale's top, 25 pixels up, is the
  // smallest of 1, 2, 2.5 and 5 times a power of ten the largest reaches.
  struct Case {
    const char* what;
    std::vector<int> cpm;
    std::vector<int> heights;
    std::string top;
  };
  const Case cases[] = {
      {"three games, this one not the best", {40, 80, 60}, {10, 20, 15}, " 100"},
      {"ten games, this one the best", {50, 100, 75, 0, 25, 60, 90, 30, 45, 120},
       {6, 13, 9, 0, 3, 8, 11, 4, 6, 15}, " 200"},
      {"the first game", {37}, {19}, "  50"},
      {"a speed past the scale's largest", {9000000, 1200}, {25, 6}, "5000"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    recent(k.cpm);
    show_and_look([&](const pc::Picture& pic) {
      EXPECT_TRUE(shows(pic, 16, 24, "Chars/min, games", kYellow));
      EXPECT_EQ(text_of(pic, 17, 20, 4), k.top);
      EXPECT_EQ(text_of(pic, 20, 20, 4), "   0");
      EXPECT_TRUE(shows(pic, 20, 36, std::to_string(std::min(k.cpm.back(), 9999)), kYellow));
      for (int i = 0; i < 10; ++i) {
        const int x = 196 + 9 * i + 3;
        int height = 0;
        std::uint32_t colour = 0;
        while (height < 40) {
          const std::uint32_t rgb = pic.palette[pic.pixels[static_cast<std::size_t>((163 - height) * 320 + x)]];
          if (rgb != kYellow && rgb != kUnlit) break;
          colour = rgb;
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

// What follows the screen, above its prompt: the name for the hall of
// fame; after a lost game, that a practice round goes at the player's pace.
TEST_F(ResultsTest, SaysWhatComesNext) {
  struct Case {
    bool name_next, lost;
    std::string row21, row22;
  };
  for (const Case& c : {Case{false, false, "", ""},
                        Case{true, false, "", "Hall of fame! Your name comes next."},
                        Case{false, true, "", "A practice round goes at your pace."},
                        Case{true, true, "Hall of fame! Your name comes next.", "A practice round goes at your pace."}}) {
    SetUp();
    tally('F', 10, 0, c.lost ? 3 : 0);
    brelk::ResultsNameNext = c.name_next ? TRUE : FALSE;
    brelk::GameOver = c.lost ? TRUE : FALSE;
    show_and_look([&](const pc::Picture& pic) {
      const std::string r21 = text_of(pic, 21, 0, 40), r22 = text_of(pic, 22, 0, 40);
      EXPECT_EQ(r21.substr(std::min(r21.find_first_not_of(' '), r21.size())), c.row21);
      EXPECT_EQ(r22.substr(std::min(r22.find_first_not_of(' '), r22.size())), c.row22);
      EXPECT_EQ(row_text(pic, 24), "") << "the prompt keeps off the screen's edge";
    });
  }
  brelk::ResultsNameNext = FALSE;
  brelk::GameOver = FALSE;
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
    EXPECT_TRUE(shows_centred(23, "Enter: practise   Space or Esc: go on", kWhite));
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
    std::vector<std::string> practise;    // rows 18 to 20, left half
    std::string lit, unlit;               // legends in a key's colour, and unlit
    std::uint32_t lit_colour;
    std::string this_game;                // right of the chart
  };
  auto look_at = [&](const Look& want, const std::string& name) {
    show_and_look([&](const pc::Picture& pic) {
      save(pic, name);
      for (int r = 0; r < 4; ++r)
        EXPECT_EQ(row_text(pic, 3 + r), want.figures[static_cast<std::size_t>(r)]) << screen_text(pic);
      for (int r = 0; r < 3; ++r)
        EXPECT_EQ(left_text(pic, 18 + r), want.practise[static_cast<std::size_t>(r)]) << screen_text(pic);
      for (char c : want.lit) EXPECT_EQ(legend_colour(pic, c), want.lit_colour) << name << ": " << c;
      for (char c : want.unlit) EXPECT_EQ(legend_colour(pic, c), kUnlit) << name << ": " << c;
      EXPECT_TRUE(shows(pic, 20, 36, want.this_game, kYellow)) << screen_text(pic);
    });
  };
  // A good game: levels 1-4, the home row and the top row, hardly a miss.
  // 812 hits in 12000 retraces (200.96 s, shown 3:21): 242.4 a minute.
  brelk::resetstats(1);
  for (char c : std::string("ASDFGHJKL;QWERTYUIOP")) tally(c, 40, 0, 0, c == 'P' ? 2 : 0);
  tally(':', 12, 0, 0, 1);
  tally('Q', 0, 1, 1, 0);
  brelk::Stats.retraces = 60 * 60 * 3 + 1200;
  brelk::Stats.lastlevel = 4;
  recent({120, 135, 128, 150, 142, 160, 171, 165, 180, brelk::charsperminute(&brelk::Stats)});
  look_at({{"  Chars/minute  242  Words/minute   48",  //
            "  Accuracy      99%  Time         3:21",  //
            "  Hits          812  Wrong keys      4",  //
            "  Bombs lost      1  Levels        1-4"},
           {" P   95%  2 missed", " Q   97%  1 missed", " ;:  98%  1 missed"},
           "ASDFGHJKL;:QWERTYUIOP",
           "ZXCVBNM1!`~\\|",
           kKeyGreen,
           "242"},
          "results-good.ppm");
  // A poor game: level 8 only, many wrong keys and bombs lost. 69 hits in
  // 2280 retraces (38.18 s): 108.4 a minute.
  brelk::resetstats(8);
  const char* keys = "ZXCVM,./";
  for (int i = 0; keys[i] != '\0'; ++i) tally(keys[i], 12 - i, 0, i / 2, i);
  tally('?', 1, 0, 2, 3);
  brelk::Stats.retraces = 60 * 38;
  recent({60, 72, brelk::charsperminute(&brelk::Stats)});
  look_at({{"  Chars/minute  108  Words/minute   22",  //
            "  Accuracy      60%  Time       38.2 s",  //
            "  Hits           69  Wrong keys     31",  //
            "  Bombs lost     14  Level           8"},
           {" /?  28%  15 missed", " .>  40%  9 missed", " ,<  50%  7 missed"},
           "/?.>,<",
           "ASDFQWERTYB1!`~\\|",
           kKeyRed,
           "108"},
          "results-bad.ppm");
}
}  // namespace
