// The hall of fame: reading and writing HI_SCORE.DAT, qualifying and
// inserting a new score, typing its name, and the table on the screen.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "screens/HISCORE.h"
#include "tests/screens/screen_support.h"

namespace {

using namespace screens_test;

const char* const kDefaultNames[10] = {"T Dravimor",   "P Quessa", "D Tombrel", "J Arkel",  "N Moltrevane",
                                       "G H Vandrisk", "E W Hulm", "B Crommle", "W Plenth", "H J Rulvo"};

std::string padded(const std::string& name) { return name + std::string(20 - name.size(), ' '); }

// The file the game writes for `names` and `scores`, with its CR LF line ends.
std::string file_of(const std::vector<std::string>& names, const std::vector<long>& scores,
                    const std::string& eol = "\r\n") {
  std::string s;
  for (std::size_t i = 0; i < names.size(); ++i) s += padded(names[i]) + " " + std::to_string(scores[i]) + eol;
  return s;
}

std::vector<std::string> some_names() {
  return {"Anna", "Bert", "Cleo", "Dirk", "Emma", "Finn", "Gus", "Hale", "Iris", "Jon"};
}
std::vector<long> some_scores() { return {900, 800, 700, 600, 500, 400, 300, 200, 100, 50}; }

struct HallOfFameTest : ScreenTest {
  void SetUp() override {
    // A table that is neither empty nor the default, so a load must replace it.
    for (int i = 0; i < 10; ++i) {
      std::snprintf(brelk::HighScore[i].Text, sizeof brelk::HighScore[i].Text, "old%d", i);
      brelk::HighScore[i].Score = 1;
    }
  }
  bool is_default_table() {
    for (int i = 0; i < 10; ++i)
      if (std::string(brelk::HighScore[i].Text) != kDefaultNames[i] || brelk::HighScore[i].Score != 100000 - 10000 * i)
        return false;
    return true;
  }
  std::string names_and_scores() {
    std::string s;
    for (int i = 0; i < 10; ++i)
      s += "[" + std::string(brelk::HighScore[i].Text) + "] " + std::to_string(brelk::HighScore[i].Score) + "\n";
    return s;
  }
};

TEST_F(HallOfFameTest, LoadingGivesTheFileOrElseTheWholeDefaultTable) {
  const std::string good = file_of(some_names(), some_scores());
  std::string short_third = good;
  short_third.replace(2 * 26, 26, "Cleo 7000000000\r\n");  // 15 characters before the line end
  std::string bad_number = good;
  bad_number.replace(26 + 21, 3, "x00");
  std::string long_line = good;
  long_line.insert(26 + 24, " " + std::string(60, 'x'));  // line 2: 85 characters
  struct Case {
    const char* name;
    bool present;
    std::string bytes;
    bool loads;  // false: the default table
  };
  const Case cases[] = {
      {"missing", false, "", false},
      {"written form with CR LF", true, good, true},
      {"bare LF", true, file_of(some_names(), some_scores(), "\n"), true},
      {"what follows the number and lines after the tenth are ignored", true,
       good.substr(0, 24) + " extra" + good.substr(24) + "more lines\r\n", true},
      {"nine lines", true, good.substr(0, 9 * 26), false},
      {"empty", true, "", false},
      {"third line of 15 characters", true, short_third, false},
      {"score not a number", true, bad_number, false},
      {"line longer than 80 characters", true, long_line, false},
      {"largest 32-bit score", true, file_of(some_names(), {2147483647, 800, 700, 600, 500, 400, 300, 200, 100, 50}),
       true},
      {"score past 32 bits", true, file_of(some_names(), {2147483648, 800, 700, 600, 500, 400, 300, 200, 100, 50}),
       false},
      {"score below 32 bits", true, file_of(some_names(), {900, 800, 700, 600, 500, 400, 300, 200, 100, -2147483649}),
       false},
      {"score of 25 digits", true,
       good.substr(0, 21) + "9999999999999999999999999" + good.substr(24), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    fs::remove(dir / "HI_SCORE.DAT");
    if (k.present) write_file("HI_SCORE.DAT", k.bytes);
    brelk::LoadHighScores();
    if (!k.loads) {
      EXPECT_TRUE(is_default_table()) << names_and_scores();
      continue;
    }
    // Every name comes back as its 20 characters, spaces included.
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(std::string(brelk::HighScore[i].Text), padded(some_names()[static_cast<std::size_t>(i)]));
      EXPECT_EQ(brelk::HighScore[i].Text[20], '\0');
    }
    EXPECT_EQ(brelk::HighScore[1].Score, 800);
    EXPECT_EQ(brelk::HighScore[9].Score, 50);
  }
  // The 32-bit range end to end.
  write_file("HI_SCORE.DAT", file_of(some_names(), {900, 800, 700, 600, 500, 400, 300, 200, 100, -2147483648}));
  brelk::LoadHighScores();
  EXPECT_EQ(brelk::HighScore[9].Score, INT32_MIN);
}

TEST_F(HallOfFameTest, SavingWritesTenLinesInTheFixedFormatThroughATemporaryFile) {
  // A damaged file, longer than the new one will be: the save reads it
  // again, finds the default table and writes that whole in its place.
  write_file("HI_SCORE.DAT", "an older file, longer than the new one will be " + std::string(600, 'x') + "\r\n");
  brelk::SaveHighScores();
  std::vector<std::string> names(kDefaultNames, kDefaultNames + 10);
  std::vector<long> scores = {100000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000, 10000};
  EXPECT_EQ(read_file("HI_SCORE.DAT"), file_of(names, scores));
  EXPECT_EQ(folder(), std::vector<std::string>{"HI_SCORE.DAT"}) << "the temporary file is gone";

  // A name of all 20 characters and an empty one, read back 20 characters
  // long; saved again, the file is the same.
  names[3] = "Twenty characters!!!";
  names[9] = "";
  scores[9] = -7;
  write_file("HI_SCORE.DAT", file_of(names, scores));
  brelk::LoadHighScores();
  EXPECT_EQ(std::string(brelk::HighScore[0].Text), "T Dravimor          ");
  EXPECT_EQ(std::string(brelk::HighScore[9].Text), std::string(20, ' '));
  EXPECT_EQ(brelk::HighScore[9].Score, -7);
  brelk::SaveHighScores();
  EXPECT_EQ(read_file("HI_SCORE.DAT"), file_of(names, scores));
}

TEST_F(HallOfFameTest, ASaveEntersTheNewScoreIntoTheTableAsTheFileHasItThen) {
  // Another copy of the game saved while this one's player typed a name:
  // the save keeps that copy's entry and enters its own by the usual rule.
  struct Case {
    const char* what;
    std::vector<long> other;  // the file at the time of the save
    long score;
    std::vector<long> saved;  // empty: the default table plus the score
  };
  const std::vector<long> mine_first = {900, 800, 700, 600, 555, 500, 400, 300, 200, 100};
  const Case cases[] = {
      {"between the other's entries", {900, 800, 700, 600, 500, 400, 300, 200, 100, 50}, 555, mine_first},
      {"no longer above the tenth", {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 600}, 555,
       {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 600}},
      {"equal to the tenth: the older stays", {900, 800, 700, 600, 500, 400, 300, 200, 100, 555}, 555,
       {900, 800, 700, 600, 500, 400, 300, 200, 100, 555}},
      {"a damaged file", {}, 95000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("HI_SCORE.DAT", file_of(some_names(), some_scores()));
    brelk::LoadHighScores();  // the table when this game ended
    type("Me");
    type(kEnter);
    ASSERT_TRUE(play([&] { brelk::NewHighScore(static_cast<std::int32_t>(c.score)); }));
    write_file("HI_SCORE.DAT", c.other.empty() ? std::string("damaged\r\n") : file_of(some_names(), c.other));

    brelk::SaveHighScores();

    std::vector<std::string> names;
    std::vector<long> scores = c.saved;
    if (c.other.empty()) {
      names.assign(kDefaultNames, kDefaultNames + 10);
      scores = {100000, 95000, 90000, 80000, 70000, 60000, 50000, 40000, 30000, 20000};
      names.insert(names.begin() + 1, "Me");
      names.pop_back();
    } else {
      for (std::size_t i = 0, from = 0; i < 10; ++i)
        names.push_back(c.saved == mine_first && i == 4 ? "Me" : some_names()[from++]);
    }
    EXPECT_EQ(read_file("HI_SCORE.DAT"), file_of(names, scores));
    // The table in memory is the one saved.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(brelk::HighScore[i].Score, scores[static_cast<std::size_t>(i)]) << i;
  }
}

TEST_F(HallOfFameTest, ASaveWaitsForAnotherCopysSaveAndKeepsItsEntry) {
  // The other copy holds the folder's lock while it replaces the file, as a
  // save does; this save must wait for it and then read what it wrote.
  write_file("HI_SCORE.DAT", file_of(some_names(), some_scores()));
  brelk::LoadHighScores();
  type("Me");
  type(kEnter);
  ASSERT_TRUE(play([] { brelk::NewHighScore(650); }));

  std::atomic<bool> holding{false};
  std::thread other([&] {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<long> theirs = some_scores();
    theirs.insert(theirs.begin(), 950);
    theirs.pop_back();
    std::vector<std::string> names = some_names();
    names.insert(names.begin(), "Them");
    names.pop_back();
    write_file("OTHER.TMP", file_of(names, theirs));
    fs::rename(dir / "OTHER.TMP", dir / "HI_SCORE.DAT");
    ::close(fd);
  });
  while (!holding) std::this_thread::yield();
  brelk::SaveHighScores();
  other.join();

  EXPECT_EQ(read_file("HI_SCORE.DAT"),
            file_of({"Them", "Anna", "Bert", "Cleo", "Me", "Dirk", "Emma", "Finn", "Gus", "Hale"},
                    {950, 900, 800, 700, 650, 600, 500, 400, 300, 200}));
}

TEST_F(HallOfFameTest, ASaveNeverWritesThroughALinkAndClearsATemporaryFileLeftBehind) {
  // What a temporary file's name may hold when a save begins: one left by a
  // run killed during its save, or a link planted to a file elsewhere.
  const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside");
  struct Case {
    const char* what;
    const char* name;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"a file left by a killed run", "HI_SCORE.TMP", [](const fs::path& p) { std::ofstream(p) << "partial"; }},
      {"a link to a file elsewhere", "HI_SCORE.TMP", [&](const fs::path& p) { fs::create_symlink(outside, p); }},
      {"a link in other letters", "hi_score.tmp", [&](const fs::path& p) { fs::create_symlink(outside, p); }},
      {"a dangling link", "HI_SCORE.TMP", [](const fs::path& p) { fs::create_symlink("nowhere", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(outside) << "not the game's";
    write_file("HI_SCORE.DAT", file_of(some_names(), some_scores()));
    c.plant(dir / c.name);
    brelk::LoadHighScores();
    brelk::SaveHighScores();
    EXPECT_EQ(test_support::read_file(outside), "not the game's");
    EXPECT_EQ(read_file("HI_SCORE.DAT"), file_of(some_names(), some_scores()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "HI_SCORE.DAT")));
    EXPECT_EQ(folder(), std::vector<std::string>{"HI_SCORE.DAT"});
  }
  fs::remove(outside);
}

TEST_F(HallOfFameTest, ASaveThatCannotBeWrittenLeavesTheOldFileWhole) {
  const std::string old = file_of(some_names(), some_scores());
  write_file("HI_SCORE.DAT", old);
  fs::permissions(dir / "HI_SCORE.DAT", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);  // the old file cannot be replaced
  brelk::DefaultHighScores();
  brelk::SaveHighScores();
  EXPECT_EQ(read_file("HI_SCORE.DAT"), old);
  EXPECT_FALSE(fs::exists(dir / "HI_SCORE.TMP"));
  fs::permissions(dir / "HI_SCORE.DAT", fs::perms::owner_write, fs::perm_options::add);

  // Nor can a file that cannot be replaced: the temporary one is cleaned up.
  fs::remove(dir / "HI_SCORE.TMP");
  fs::remove(dir / "HI_SCORE.DAT");
  fs::create_directory(dir / "HI_SCORE.DAT");
  brelk::SaveHighScores();
  EXPECT_TRUE(fs::is_directory(dir / "HI_SCORE.DAT"));
  EXPECT_FALSE(fs::exists(dir / "HI_SCORE.TMP"));
}

TEST_F(HallOfFameTest, AScoreEntersBelowEveryEntryAtLeastAsHigh) {
  struct Case {
    long score;
    int slot;  // -1: does not qualify
  };
  for (const Case k : {Case{10000, -1}, Case{-5, -1}, Case{10001, 9}, Case{60000, 5}, Case{100001, 0},
                       Case{2147483647, 0}}) {
    SCOPED_TRACE(k.score);
    brelk::DefaultHighScores();
    if (k.slot >= 0) type(kEnter);  // an empty name
    const pc::Nanos start = m.now();
    ASSERT_TRUE(play([&] { brelk::NewHighScore(static_cast<std::int32_t>(k.score)); }));
    if (k.slot < 0) {
      EXPECT_TRUE(is_default_table());
      EXPECT_EQ(m.now(), start) << "nothing is shown";
      continue;
    }
    // The entries above stay, those below move down one, the tenth drops out.
    for (int i = 0; i < 10; ++i) {
      const int from = i < k.slot ? i : i - 1;
      if (i == k.slot) {
        EXPECT_STREQ(brelk::HighScore[i].Text, "");
        EXPECT_EQ(brelk::HighScore[i].Score, k.score);
      } else {
        EXPECT_STREQ(brelk::HighScore[i].Text, kDefaultNames[from]) << i;
        EXPECT_EQ(brelk::HighScore[i].Score, 100000 - 10000 * from) << i;
      }
    }
    EXPECT_TRUE(dac_black()) << "faded out";
    // The empty name shows as a blank name field between place and score
    // (read off the faded-out picture: characters, not colours).
    const std::string place = (k.slot < 9 ? "   " : "  ") + std::to_string(k.slot + 1) + ". ";
    const std::string points = std::to_string(k.score);
    EXPECT_EQ(row_text(picture(), 9 + k.slot), place + std::string(22 + 10 - points.size(), ' ') + points);
  }
}

TEST_F(HallOfFameTest, TheNameIsTypedIntoTheNewEntrysRowWithTheCursorMarkAfterIt) {
  brelk::DefaultHighScores();
  const int row = 9 + 2;  // 85000 enters at slot 2
  then([&] {
    const pc::Picture pic = picture();
    EXPECT_TRUE(shows_all(pic, {{2, kCentred, "*** Brelk Attacker's ***", kYellow},
                                {3, kCentred, "***   Hall of Fame   ***", kYellow},
                                {row, 2, " 3. \x7F" + std::string(19 + 2 + 5, ' ') + "85000", kYellow},
                                {row + 1, 2, " 4. D Tombrel" + std::string(11 + 2 + 5, ' ') + "80000", kYellow}}));
    EXPECT_EQ(row_text(pic, 0), "") << "a black screen, no backdrop";
  });
  type(kBackspace);  // at an empty name: nothing
  type(kF1);         // function keys are swallowed whole, also one whose
  type(kAltB);       // scan code is the character code of '0'
  type(kEsc);
  type("Ab");
  then([&] { EXPECT_TRUE(shows(row, 6, "Ab\x7F ", kYellow)); });
  type(kBackspace);
  then([&] { EXPECT_TRUE(shows(row, 6, "A\x7F  ", kYellow)); });
  type("bcdefghijklmnopqrstu");  // 20 characters in all, then one more
  type("v");
  then([&] { EXPECT_TRUE(shows(row, 2, " 3. Abcdefghijklmnopqrst\x7F" + std::string(1 + 5, ' ') + "85000", kYellow)); });
  type(kEnter);

  ASSERT_TRUE(play([] { brelk::NewHighScore(85000); }));

  EXPECT_STREQ(brelk::HighScore[2].Text, "Abcdefghijklmnopqrst");
  EXPECT_EQ(brelk::HighScore[2].Score, 85000);
  EXPECT_FALSE(m.dos().scan_code_pending());
  // The cursor mark is erased before the fade-out.
  EXPECT_TRUE(shows(picture(), row, 26, " ", kYellow));
  EXPECT_TRUE(dac_black());
}

TEST_F(HallOfFameTest, TheScreenShowsTheTableUntilAKeyAndFadesOut) {
  write_file("HI_SCORE.DAT", file_of({"Abc", "Bert", "Cleo", "Dirk", "Emma", "Finn", "Gus", "Hale", "Iris", "Jon"},
                                     {2147483647, 800, 700, 600, 500, 400, 300, 200, 100, -2147483648}));
  brelk::LoadHighScores();
  then([&] {
    const pc::Picture pic = picture();
    EXPECT_TRUE(shows_all(pic, {{1, kCentred, "************************", kYellow},
                                {2, kCentred, "*** Brelk Attacker's ***", kYellow},
                                {3, kCentred, "***   Hall of Fame   ***", kYellow},
                                {4, kCentred, "************************", kYellow},
                                // A three-letter name read back with its 17 spaces displays the same.
                                {9, 2, " 1. Abc" + std::string(17 + 2, ' ') + "2147483647", kYellow},
                                {17, 2, " 9. Iris" + std::string(16 + 2 + 7, ' ') + "100", kYellow},
                                // The one line of 37 characters starts a column further left.
                                {18, 1, "10. Jon" + std::string(17 + 2, ' ') + "-2147483648", kYellow}}));
  });
  type(kF10);
  ASSERT_TRUE(play([] { brelk::DisplayHighScoreScreen(); }));
  EXPECT_FALSE(m.dos().scan_code_pending()) << "the function key is taken whole";
  EXPECT_TRUE(dac_black());
}

}  // namespace
