// Shared set-up of the game-core tests: a fresh machine whose current
// directory is a temporary folder, and the game's program-wide variables put
// back to their state at program load, since all tests share one process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/COLORS.h"
#include "core/GAMEVARS.h"
#include "core/LETTERS.h"
#include "core/SOUNDS.h"
#include "pc/bios.h"
#include "pc/machine.h"

namespace game_test {

namespace fs = std::filesystem;

inline fs::path fresh_folder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "brelk-game-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                     std::to_string(::getpid());
  for (char& ch : name)
    if (ch == '/') ch = '_';  // parameterised tests
  const fs::path dir = fs::temp_directory_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline pc::MachineConfig in_folder(const fs::path& dir) {
  pc::MachineConfig config;
  config.directory = dir;
  return config;
}

// The slots, the counters and the colour tables as at program load.
inline void reset_game_globals() {
  using namespace brelk;
  std::memset(letters, 0, sizeof letters);
  std::memset(x, 0, sizeof x);
  std::memset(y, 0, sizeof y);
  std::memset(vy, 0, sizeof vy);
  std::memset(erasebomb, 0, sizeof erasebomb);
  std::memset(PlanarLetterBitmap, 0, sizeof PlanarLetterBitmap);
  std::memset(OldX, 0, sizeof OldX);
  std::memset(OldY, 0, sizeof OldY);
  std::memset(Erase, 0, sizeof Erase);
  std::memset(lettery, 0, sizeof lettery);
  std::memset(charcolor, 0, sizeof charcolor);
  std::memset(changecolor, 0, sizeof changecolor);
  colorflag = tempflag = 0;
  Sounds = 0;
  HiddenPage = 0;
  FrameReady = FALSE;
  RetraceCount = 0;
  level = 1;
  score = levelstartscore = 0;
  kills = levelstartkills = killed = levelstartkilled = 0;
  shields = shieldslevelstart = 10;
  GameOver = FALSE;
  key = 0;
  waiting = num_done = 0;
  AllGreen = TRUE;
  done = finished = FALSE;
  frame_skip = 2;
  v = 1;
  SlowSprites = TRUE;
  SoundOn = TRUE;
  ShowLetters = TRUE;
  c = 0;
}

// A machine of its own in a temporary folder, with fresh game variables.
struct GameFixture : ::testing::Test {
  fs::path dir = fresh_folder();
  pc::Machine m{in_folder(dir)};
  pc::MachineScope scope{m};
  std::string out;

  GameFixture() {
    reset_game_globals();
    m.set_output([this](std::string_view s) { out += s; }, [](std::string_view) {});
  }
  ~GameFixture() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  void write_script(const std::string& text) { std::ofstream(dir / "lev1.dat", std::ios::binary) << text; }
};

// 1176 level characters from `alphabet`, in turn, and a final line break.
inline std::string script_of(const std::string& alphabet) {
  std::string s;
  for (int i = 0; i < 1176; ++i) s += alphabet[static_cast<std::size_t>(i) % alphabet.size()];
  return s + "\n";
}

}  // namespace game_test
