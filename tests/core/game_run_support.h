// Whole games run by the program itself: the brelk-attack binary in a child
// process on a game folder of its own, with a key script (written by the
// generator replay/make_game_script, or by the test), and its screenshots
// read back as RGB, with the status panel's readouts and keys read off them.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/KEYBOARD.h"
#include "assets/READOUTS.h"
#include "tests/support/scratch.h"

namespace game_run {

namespace fs = std::filesystem;

struct Shot {
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
  unsigned rgb(int x, int y) const {
    const unsigned char* p = &bytes[static_cast<std::size_t>((y * width + x) * 3)];
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
  }
  int count(int x0, int y0, int x1, int y1, unsigned colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += rgb(x, y) == colour;
    return n;
  }
};

inline Shot read_png(const fs::path& path) {
  Shot out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.bytes.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) return {};
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  return out;
}

// The DAC colours as the screenshots show them (v << 2 | v >> 4).
constexpr unsigned kYellow = 0xFFFF55;  // entry 14, prompt text
constexpr unsigned kGold = 0xF3F33C;    // entry 17, the banner
constexpr unsigned kUnlitKey = 0x5555FF;
constexpr int kPanelTop = 180;  // the status panel's first line in a 320x240 shot

// The digits of a readout at (x, y) of the status panel, `count` of them on
// a 5-pixel pitch, each matched against the digit art by its ink; '?' for a
// cell that shows no digit.
inline std::string readout(const Shot& shot, int x, int y, int count) {
  brelk::LINEAR_BITMAP* const art[10] = {brelk::SCORE_0, brelk::SCORE_1, brelk::SCORE_2, brelk::SCORE_3, brelk::SCORE_4,
                                  brelk::SCORE_5, brelk::SCORE_6, brelk::SCORE_7, brelk::SCORE_8, brelk::SCORE_9};
  std::string text;
  if (shot.width != 320 || shot.height != 240) return "(no playfield)";
  for (int i = 0; i < count; ++i, x += 5) {
    const unsigned background = shot.rgb(x, kPanelTop + y + 7);  // a digit's bottom row is all background
    char found = '?';
    for (int d = 0; d < 10 && found == '?'; ++d) {
      bool same = true;
      for (int r = 0; r < 8 && same; ++r)
        for (int c = 0; c < 4 && same; ++c)
          same = (shot.rgb(x + c, kPanelTop + y + r) != background) == (art[d]->Data()[r * 4 + c] == 1);
      if (same) found = static_cast<char>('0' + d);
    }
    text += found;
  }
  return text;
}
inline std::string score_readout(const Shot& s) { return readout(s, 3, 49, 8); }
inline std::string hits_readout(const Shot& s) { return readout(s, 60, 49, 5); }
inline std::string level_readout(const Shot& s) { return readout(s, 290, 36, 2); }
inline std::string shields_readout(const Shot& s) { return readout(s, 290, 46, 2); }

// The letters the on-screen keyboard shows lit (in any colour but the unlit
// blue: grey, or the colour of the key's lowest bomb), A to Z.
inline std::string lit_letters(const Shot& shot) {
  struct Row {
    brelk::LINEAR_BITMAP* art;
    int width, height, x, y;
  };
  const Row rows[] = {{brelk::Row2aBitmap, 90, 7, 110, 27}, {brelk::Row3aBitmap, 81, 7, 113, 38},
                      {brelk::Row4aBitmap, 63, 7, 116, 49}};
  std::string lit;
  if (shot.width != 320 || shot.height != 240) return lit;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    int shown = 0, legend = 0;
    for (const Row& row : rows)
      for (int r = 0; r < row.height; ++r)
        for (int c = 0; c < row.width; ++c)
          if (row.art->Data()[r * row.width + c] == letter) {
            ++legend;
            shown += shot.rgb(row.x + c, kPanelTop + row.y + r) != kUnlitKey;
          }
    if (legend > 0 && shown == legend) lit += letter;
  }
  return lit;
}

using test_support::read_file;

// A game folder of its own, with the shipped level script, removed after the
// test. The scripts and the program's output are kept beside it, not in it,
// so that a test may make the game folder read-only.
struct GameFolder {
  test_support::ScratchDir scratch;
  fs::path dir = scratch.path() / "game";
  std::string output;
  GameFolder() {
    fs::create_directories(dir / "shots");
    test_support::copy_level_script(dir);
  }
  static fs::path source_dir() { return test_support::source_dir(); }
  // Runs a shell command; its exit code (-1 if it did not exit).
  static int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Writes the generator's script with `arguments` (its shots into shots/).
  std::string generate(const std::string& arguments) {
    const fs::path script = scratch.path() / "game.keys";
    const int code = shell(std::string(MAKE_GAME_SCRIPT) + " " + arguments + " --shots " + (dir / "shots").string() +
                           " " + (source_dir() / "data" / "lev1.dat").string() + " > " + script.string());
    EXPECT_EQ(code, 0) << "make_game_script " << arguments;
    return read_file(script);
  }
  // Runs the program headless on `script` with a fixed battery clock; its
  // exit code, and its standard output and error in `output`.
  int run(const std::string& script, const std::string& more_options = "") {
    const fs::path keys = scratch.path() / "run.keys", out = scratch.path() / "out.txt";
    std::ofstream(keys) << script;
    const int code = shell(std::string(BRELK_ATTACK_BINARY) + " --headless --dir " + dir.string() +
                           " --rtc '1995-06-01 12:00:00' " + more_options + " --keys " + keys.string() + " > " +
                           out.string() + " 2>&1");
    output = read_file(out);
    return code;
  }
  Shot shot(const std::string& name) const { return read_png(dir / "shots" / name); }
};

// The framed message the program leaves on the text screen as it ends.
inline bool has_framed_exit_message(const std::string& output) {
  const std::size_t top = output.find("\u2554\u2550");
  const std::size_t text = output.find("THANK YOU for playing 'BRELK ATTACK'");
  const std::size_t bottom = output.find("\u255a\u2550");
  return top != std::string::npos && text != std::string::npos && bottom != std::string::npos && top < text &&
         text < bottom;
}

// HI_SCORE.DAT as the game writes it: ten lines of a 20-character name, a
// space and a decimal score, each ending in CR LF; the lines in `lines`.
inline ::testing::AssertionResult written_table(const std::string& file, std::vector<std::string>& lines) {
  lines.clear();
  std::size_t at = 0;
  while (at < file.size()) {
    const std::size_t end = file.find("\r\n", at);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "a line without CR LF at byte " << at;
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  if (lines.size() != 10) return ::testing::AssertionFailure() << lines.size() << " lines";
  for (const std::string& line : lines) {
    if (line.size() < 22 || line[20] != ' ') return ::testing::AssertionFailure() << "line '" << line << "'";
    const std::string number = line.substr(21);
    const std::size_t first = number[0] == '-' ? 1 : 0;
    if (number.size() == first || number.find_first_not_of("0123456789", first) != std::string::npos)
      return ::testing::AssertionFailure() << "score of '" << line << "'";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace game_run
