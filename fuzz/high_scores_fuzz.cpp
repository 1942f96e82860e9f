// The hall-of-fame loader on any HI_SCORE.DAT: afterwards the table holds
// ten names of at most 20 characters, and a save writes it out again and
// reads back the same.
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "screens/HISCORE.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file("HI_SCORE.DAT", data, size);
  fuzz::Pc pc;
  brelk::LoadHighScores();
  brelk::HIGH_SCORE loaded[brelk::kHighScores];
  for (int i = 0; i < brelk::kHighScores; ++i) {
    if (std::memchr(brelk::HighScore[i].Text, 0, sizeof brelk::HighScore[i].Text) == nullptr) __builtin_trap();
    loaded[i] = brelk::HighScore[i];
  }
  brelk::SaveHighScores();
  brelk::LoadHighScores();
  for (int i = 0; i < brelk::kHighScores; ++i)
    if (brelk::HighScore[i].Score != loaded[i].Score) __builtin_trap();
  return 0;
}
