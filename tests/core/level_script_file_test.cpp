// The shipped level script, data/lev1.dat, against what the game needs of it:
// 1176 level characters and one final line break (the 1177 reads of a game),
// every level drawn only from the keys the keyboard lights for it, letters in
// upper case, and a gentle start to every level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// The keys lit on the on-screen keyboard for each level.
const std::string kLevelKeys[12] = {
    "ASDFJKL;",
    "FGHJ;:",
    "ASDFGHJKL;:",
    "QWERUIOP",
    "RTYUFJ",
    "QWERTYUIOP",
    "ASDFGHJKL;:QWERTYUIOP",
    "ZXCVM,./",
    "FJVBNM<>?",
    "ZXCVBNM,./<>?",
    "ASDFGHJKL;:ZXCVBNM,./<>?",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ;:,./<>?",
};

std::string shipped_script() {
  const char* root = std::getenv("BRELK_SOURCE_DIR");
  EXPECT_NE(root, nullptr) << "the tests are run with BRELK_SOURCE_DIR set to the source tree";
  std::ifstream in(std::string(root ? root : ".") + "/data/lev1.dat", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LevelScriptFile, FillsTheReadsExactlyWithOneFinalLineBreak) {
  const std::string s = shipped_script();
  ASSERT_EQ(s.size(), 1177u) << "1176 level characters and a line feed (no CR: the file is read in text mode)";
  EXPECT_EQ(s.back(), '\n');
  for (std::size_t i = 0; i + 1 < s.size(); ++i)
    ASSERT_GT(static_cast<unsigned char>(s[i]), 32u) << "a control character or space at " << i << " would be a bomb";
}

TEST(LevelScriptFile, EachLevelUsesItsLitKeysAndAllOfThem) {
  const std::string s = shipped_script();
  ASSERT_GE(s.size(), 1176u);
  for (int level = 1; level <= 12; ++level) {
    const std::string chars = s.substr((level - 1) * 98, 98);
    const std::string& keys = kLevelKeys[level - 1];
    for (std::size_t i = 0; i < chars.size(); ++i)
      EXPECT_NE(keys.find(chars[i]), std::string::npos) << "level " << level << " character " << i << " '" << chars[i] << "'";
    for (char k : keys) EXPECT_NE(chars.find(k), std::string::npos) << "level " << level << " never trains '" << k << "'";
  }
}

TEST(LevelScriptFile, EveryLevelStartsAtTheIndexFingersWithAFewKeys) {
  const std::string s = shipped_script();
  ASSERT_GE(s.size(), 1176u);
  const std::set<std::string> index_pairs = {"FJ", "RU", "VM"};  // home row, and the keys straight above and below
  for (int level = 1; level <= 12; ++level) {
    const std::string chars = s.substr((level - 1) * 98, 98);
    EXPECT_TRUE(index_pairs.count(chars.substr(0, 2))) << "level " << level << " opens with " << chars.substr(0, 2);
    const std::string first_wave = chars.substr(0, 18);
    const std::set<char> wave_keys(first_wave.begin(), first_wave.end());
    const std::set<char> level_keys(chars.begin(), chars.end());
    EXPECT_LE(wave_keys.size() * 3, level_keys.size() * 2)
        << "level " << level << "'s first wave uses " << wave_keys.size() << " of its " << level_keys.size() << " keys";
  }
}

}  // namespace
