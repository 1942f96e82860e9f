// The settings loader on any SETTINGS.DAT: every setting keeps a value the
// game accepts.
#include "core/GAMEVARS.h"
#include "fuzz/fuzz_support.h"
#include "screens/SETUP.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::write_file("SETTINGS.DAT", data, size);
  fuzz::Pc pc;
  brelk::frame_skip = 1;
  brelk::v = 1;
  brelk::SoundOn = 1;
  brelk::LoadSettings();
  if (brelk::frame_skip < 0 || brelk::frame_skip > 3) __builtin_trap();
  if (brelk::v != 1 && brelk::v != 2) __builtin_trap();
  if (brelk::SoundOn != 0 && brelk::SoundOn != 1) __builtin_trap();
  return 0;
}
