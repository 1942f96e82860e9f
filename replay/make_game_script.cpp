// Writes the key script of a whole game from a level script (lev1.dat), as
// a steady typist would play it, for the whole-game tests, the golden
// replays, the soak and the benchmarks:
//
//   make_game_script [--lose] [--no-results] [--name NAME] [--shots DIR]
//                    [--levels N] [--rtc "YYYY-MM-DD HH:MM:SS"] LEV1.DAT
//
// The game is started from the main menu once the intro is over (1, then
// Space at the start prompt). For each level the typist types every key of
// that level's set (the distinct characters of its 98) in turn, one key
// every 40 ms, so that each bomb is destroyed soon after it comes into view,
// for a window longer than any level typed this way lasts; then Space
// answers the between-level prompt (pressed three times, half a second
// apart: a Space in play destroys nothing). After the twelfth level (or the
// N-th with --levels, then Esc at its prompt) the hall of fame asks for a
// name: Backspace clears whatever reached the name field, NAME is typed and
// Enter ends it; Esc then quits from the main menu.
//
// --lose types nothing: the bombs land, the game runs out and its banner
// shows; Esc quits from the main menu.
//
// After the game the results screen waits for a key: Space, pressed once it
// takes keys (results.png with --shots); the hall of fame follows.
// --no-results writes the script of a game folder whose results screen is
// off (SETTINGS.DAT results_screen=off): the game ends as it always has.
//
// --shots DIR adds screenshots: levelN.png 5 s into each level, promptN.png
// when the window of level N ends (the prompt, or after the last level the
// ended game), name.png (the name typed, before Enter), menu.png (the main
// menu again); with --lose, banner.png and menu.png. --rtc starts the
// script with the battery clock, as a recorded session does.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <string>

namespace {

constexpr int kLevelLength = 98;
constexpr int kLevels = 12;
constexpr long kMenuAfterIntroMs = 9100;  // the intro is over and the menu waits
constexpr long kStartPromptMs = 3000;     // after "1": the start prompt is up
constexpr long kKeyIntervalMs = 40;
constexpr long kLevelWindowMs = 24000;    // longer than a level typed this way lasts
constexpr long kLevelShotMs = 5000;

int usage() {
  std::cerr << "usage: make_game_script [--lose] [--no-results] [--name NAME] [--shots DIR] [--levels N] [--rtc TIME] "
               "LEV1.DAT\n";
  return 2;
}

// A script's key NAME for a level character (letters as typed, unshifted).
std::string key_name(char ch) {
  if (ch >= 'A' && ch <= 'Z') return std::string(1, static_cast<char>(ch - 'A' + 'a'));
  return std::string(1, ch);
}

}  // namespace

int main(int argc, char** argv) {
  bool lose = false;
  bool results = true;
  std::string name = "Steady Typist";
  std::string shots;
  int levels = kLevels;
  std::string levels_file;
  std::string rtc;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--lose") {
      lose = true;
    } else if (arg == "--no-results") {
      results = false;
    } else if (arg == "--name" && i + 1 < argc) {
      name = argv[++i];
    } else if (arg == "--shots" && i + 1 < argc) {
      shots = argv[++i];
    } else if (arg == "--rtc" && i + 1 < argc) {
      rtc = argv[++i];
    } else if (arg == "--levels" && i + 1 < argc) {
      levels = std::atoi(argv[++i]);
      if (levels < 1 || levels > kLevels) return usage();
    } else if (levels_file.empty() && !arg.empty() && arg[0] != '-') {
      levels_file = arg;
    } else {
      return usage();
    }
  }
  if (levels_file.empty() || name.size() > 20) return usage();
  std::ifstream in(levels_file, std::ios::binary);
  const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    std::cerr << "make_game_script: cannot read " << levels_file << "\n";
    return 1;
  }
  if (script.size() < static_cast<std::size_t>(kLevelLength * kLevels)) {
    std::cerr << "make_game_script: " << levels_file << " holds fewer than " << kLevelLength * kLevels
              << " level characters\n";
    return 1;
  }

  long t = 0;  // the time of the last line written
  auto line = [&t](long at, const std::string& action) {
    std::printf("%ld %s\n", at, action.c_str());
    t = at;
    // A typed text's keys follow 10 ms apart: the next line comes after its last.
    if (action.rfind("type ", 0) == 0) t += 10 * static_cast<long>(action.size() - 6);
  };
  auto shot = [&](long at, const std::string& file) {
    if (!shots.empty()) line(at, "shot " + shots + "/" + file);
  };

  std::printf("# A whole game as a steady typist plays it (written by make_game_script%s%s)\n",
              lose ? " --lose" : "", results ? "" : " --no-results");
  if (!rtc.empty()) line(0, "rtc " + rtc);
  line(kMenuAfterIntroMs, "key 1");
  line(t + kStartPromptMs, "key Space");
  if (lose) {
    // Ten shields and then the eleventh bomb down end the game; the run-out
    // through the remaining levels and the banner follow, then the results.
    const long space = t;
    shot(space + 11000, "banner.png");
    long menu = space + 19000;  // the banner is over, the hall of fame keeps its table
    if (results) {
      shot(menu, "results.png");
      line(menu + 500, "key Space");
      menu += 3000;
    }
    shot(menu, "menu.png");
    line(menu + 100, "key Esc");
    return 0;
  }
  for (int level = 1; level <= levels; ++level) {
    const long start = t + 100;
    const std::string chars = script.substr(static_cast<std::size_t>((level - 1) * kLevelLength), kLevelLength);
    const std::set<char> keys(chars.begin(), chars.end());
    bool shot_taken = false;
    for (long at = start; at < start + kLevelWindowMs;) {
      for (char ch : keys) {
        if (!shot_taken && at >= start + kLevelShotMs) {
          shot(at, "level" + std::to_string(level) + ".png");
          shot_taken = true;
        }
        line(at, "key " + key_name(ch));
        at += kKeyIntervalMs;
      }
    }
    shot(t + 1000, "prompt" + std::to_string(level) + ".png");
    if (level < kLevels && level < levels) {
      for (int i = 0; i < 3; ++i) line(t + (i == 0 ? 100 : 500), "key Space");
    } else if (level < kLevels) {
      line(t + 100, "key Esc");  // the game ends at this prompt
    }
  }
  long name_at = t + 3000;
  if (results) {
    const long end = t;
    shot(end + 2500, "results.png");
    line(end + 3000, "key Space");
    name_at = end + 5000;  // the name field is up 2 s after the key
  }
  // The hall of fame's name field.
  line(name_at, "key Backspace");
  for (int i = 0; i < 24; ++i) line(t + 20, "key Backspace");
  line(t + 100, "type " + name);
  shot(t + 500, "name.png");
  line(t + 100, "key Enter");
  shot(t + 4000, "menu.png");
  line(t + 100, "key Esc");
  return 0;
}
