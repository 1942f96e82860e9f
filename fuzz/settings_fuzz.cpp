// The settings file on any SETTINGS.DAT. Start-up leaves every setting at a
// value the game accepts: the values formats::load_settings_text reads from
// the same bytes. A save of any settings over it keeps every line of the
// old file that names no setting (a line with no '='), in order and whole;
// when no setting changed it only inserts; what it writes reads back as the
// settings saved, and saving again changes nothing. The game's own save
// (with the settings read, or others the input's last byte chooses) writes
// exactly that file, or leaves the old one when it refuses.
#include <string>
#include <string_view>
#include <vector>

#include "core/GAMEVARS.h"
#include "formats/settings_lines.h"
#include "fuzz/fuzz_support.h"
#include "screens/SETUP.h"

namespace {

void start_settings() {
  brelk::frame_skip = 2;
  brelk::v = 1;
  brelk::SlowSprites = TRUE;
  brelk::SoundOn = TRUE;
  brelk::ResultsScreen = TRUE;
}

formats::SettingValues game_settings() {
  if (brelk::frame_skip < 0 || brelk::frame_skip > 3) __builtin_trap();
  if (brelk::v != 1 && brelk::v != 2) __builtin_trap();
  if (brelk::SlowSprites != (brelk::v == 1)) __builtin_trap();
  if (brelk::SoundOn != 0 && brelk::SoundOn != 1) __builtin_trap();
  if (brelk::ResultsScreen != 0 && brelk::ResultsScreen != 1) __builtin_trap();
  return {{brelk::frame_skip, brelk::v - 1, brelk::SoundOn, brelk::ResultsScreen}};
}

void set_game_settings(const formats::SettingValues& s) {
  brelk::frame_skip = static_cast<std::int16_t>(s.value[formats::kGameSpeed]);
  brelk::v = static_cast<std::int16_t>(s.value[formats::kSpriteSpeed] + 1);
  brelk::SlowSprites = brelk::v == 1;
  brelk::SoundOn = s.value[formats::kSound];
  brelk::ResultsScreen = s.value[formats::kResultsScreen];
}

bool same(const formats::SettingValues& a, const formats::SettingValues& b) {
  for (int i = 0; i < formats::kSettingCount; ++i)
    if (a.value[i] != b.value[i]) return false;
  return true;
}

std::string saved_file() {
  std::ifstream in(fuzz::folder() / "SETTINGS.DAT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of `text` with no '=' in them, each with its line end.
std::vector<std::string_view> plain_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(at, end - at);
    if (line.find('=') == std::string_view::npos) lines.push_back(line);
    at = end;
  }
  return lines;
}

// Every plain line of `before` in `after`, in order; the last line of
// `before`, if it has no line end, may have gained one.
bool kept_in_order(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> old_lines = plain_lines(before), new_lines = plain_lines(after);
  std::size_t k = 0;
  for (std::string_view line : new_lines) {
    if (k == old_lines.size()) break;
    const std::string_view want = old_lines[k];
    const bool unended = want.empty() || want.back() != '\n';
    if (line == want || (unended && line.substr(0, want.size()) == want)) ++k;
  }
  return k == old_lines.size();
}

// `after` is `before` with bytes inserted at one place.
bool only_inserted(std::string_view before, std::string_view after) {
  if (after.size() < before.size()) return false;
  std::size_t prefix = 0;
  while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  return prefix + suffix == before.size();
}

// Room for every setting's line and a line end is all a save may add.
constexpr std::size_t kMostAdded = 2 + formats::kSettingCount * 22;

// formats::save_settings_text on `old`, whose settings read as `loaded`,
// saving `now`: what it wrote, or false when it refused.
bool check_save(const std::string& old, const formats::SettingValues& loaded, const formats::SettingValues& now,
                std::string& written) {
  char out[formats::kSettingsFileLimit];
  std::size_t length = 0;
  if (!formats::save_settings_text(old.data(), old.size(), now, out, sizeof out, length)) {
    if (old.size() + kMostAdded <= formats::kSettingsFileLimit) __builtin_trap();
    return false;
  }
  written.assign(out, length);
  if (!same(formats::load_settings_text(out, length, formats::kInitialSettings), now)) __builtin_trap();
  if (!kept_in_order(old, written)) __builtin_trap();
  if (same(now, loaded) && !only_inserted(old, written)) __builtin_trap();
  char again[formats::kSettingsFileLimit];
  std::size_t again_length = 0;
  if (!formats::save_settings_text(out, length, now, again, sizeof again, again_length) ||
      std::string_view(again, again_length) != written)
    __builtin_trap();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string old(reinterpret_cast<const char*>(data), size);
  fuzz::write_file("SETTINGS.DAT", data, size);
  fuzz::Pc pc;
  start_settings();
  brelk::LoadSettings();
  const formats::SettingValues loaded = game_settings();
  if (!same(loaded, formats::load_settings_text(old.data(), old.size(), formats::kInitialSettings))) __builtin_trap();

  // Every choice of settings saved over this file.
  std::string written;
  for (int game_speed = 0; game_speed < 4; ++game_speed)
    for (int others = 0; others < 8; ++others)
      check_save(old, loaded, {{game_speed, others & 1, others >> 1 & 1, others >> 2 & 1}}, written);

  // The game's own save, with the settings read or others the input's last
  // byte chooses, writes what the formats' save gives and reads back.
  formats::SettingValues now = loaded;
  const unsigned choice = size > 0 ? data[size - 1] : 0;
  if (choice & 0x80) now = {{static_cast<int>(choice & 3), static_cast<int>(choice >> 2 & 1),
                             static_cast<int>(choice >> 3 & 1), static_cast<int>(choice >> 4 & 1)}};
  const bool expected = check_save(old, loaded, now, written);
  set_game_settings(now);
  const bool saved = brelk::WriteSettings();
  if (saved != expected || saved_file() != (saved ? written : old)) __builtin_trap();
  if (!saved) return 0;
  start_settings();
  brelk::LoadSettings();
  if (!same(game_settings(), now)) __builtin_trap();
  return 0;
}
