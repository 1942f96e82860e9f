// The level-script loader on any lev1.dat: every level's list is built and
// freed again, and every character of it can be read back.
#include "core/LETTERS.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file("lev1.dat", data, size);
  fuzz::Pc pc;
  const std::int16_t level = size > 0 ? static_cast<std::int16_t>(1 + data[0] % 12) : 1;
  brelk::loadletters(level);
  unsigned sum = 0;
  for (brelk::NODE* n = brelk::head; n != nullptr; n = n->next) sum += static_cast<unsigned char>(n->ch);
  for (brelk::NODE* n : brelk::level_ptr) sum += n != nullptr ? static_cast<unsigned char>(n->ch) : 0;
  brelk::freeletters();
  return sum == 0xFFFFFFFFu;  // keeps the reads
}
