// The settings file SETTINGS.DAT: text lines, one NAME=VALUE line for each
// of the game's settings, in a file a player may edit and fill with lines
// of their own:
//
//   game_speed=very_fast|fast|medium|slow   (frame_skip 0..3)
//   sprite_speed=slow|fast                  (v 1 or 2)
//   sound=off|on                            (SoundOn)
//   results_screen=off|on                   (ResultsScreen)
//
// A line is read as the game's text-mode stream reads it (a CR before the
// LF is not part of it, a Ctrl+Z ends the file); a line that is not one of
// these, or a value the game does not take, leaves that setting as the
// game starts it. The game reads and writes the file through this code
// (screens/SETUP), and so does the runner's --settings, which turns a
// session's NAME.settings into the file (host/game_folder). Plain C++: no
// I/O, no allocation in what the game calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace formats {

// The settings, in the order the game writes them.
enum SettingId { kGameSpeed, kSpriteSpeed, kSound, kResultsScreen, kSettingCount };

// Each setting's value as the index of its name in the file:
// game_speed 0..3 is frame_skip, sprite_speed 0..1 is v - 1, sound and
// results_screen 0 off, 1 on.
struct SettingValues {
  int value[kSettingCount];
};

// The values the game starts with (core/GAMEVARS): medium, slow, sound on,
// the results screen on. A setting the file does not give keeps these.
inline constexpr SettingValues kInitialSettings = {{2, 0, 1, 1}};

// The setting's name ("game_speed"), the number of its values and a
// value's name ("medium"). `setting` and `value` must be in range.
const char* setting_name(int setting);
int setting_value_count(int setting);
const char* setting_value_name(int setting, int value);

// The largest SETTINGS.DAT the game keeps whole when it saves, and so the
// largest the runner puts into a game folder.
inline constexpr std::size_t kSettingsFileLimit = 4096;
// A line of more bytes than this (as the text stream reads it, without its
// LF) is no setting: the game reads lines into a buffer of this size and
// skips a longer one whole.
inline constexpr std::size_t kSettingLineLimit = 63;

struct SettingLine {
  int setting = -1;  // the setting the line names (-1: none), also when written loosely ("Sound = off")
  int value = -1;    // the value the game takes from it; -1 when it takes none
};

// One line as the text stream reads it, without its LF: the bytes up to a
// NUL, trailing CR, LF and blanks dropped, are NAME=VALUE with a name and a
// value of the table above, exactly. `setting` is also set for a line the
// game does not take that still names a setting: past leading blanks, the
// name in any case, then blanks and '='.
SettingLine read_setting_line(const char* text, std::size_t length);

// "NAME=VALUE", NUL-terminated, into `out` of `size` bytes; its length, or
// 0 when it does not fit. The longest is "results_screen=off" and
// "game_speed=very_fast" (20 bytes).
std::size_t write_setting_line(int setting, int value, char* out, std::size_t size);

// What the game's start-up reads from a whole file: `start` with every
// line the game takes applied in order (the last of a setting wins).
SettingValues load_settings_text(const char* text, std::size_t length, SettingValues start);

// Save Settings: the new file from the old one (`old_text`, empty for none)
// and the settings `now`, into `out` of `out_size` bytes (kSettingsFileLimit
// is room enough); false when it does not fit there or is larger than
// kSettingsFileLimit (nothing is saved then). Every line of the old file is kept as it was, byte for byte
// and in order, but for the last line the game takes for a setting whose
// value has changed: that one is written with the new value, keeping its
// line end. A setting given by no line the game takes is left as it is
// when it is at its initial value (a line the game did not take, such as
// "sound=OFF", stays as the player wrote it); otherwise its line is added,
// as it is for a setting the file does not name at all: at the end, or
// before the line that holds a Ctrl+Z, with the file's line end (CR LF in a
// file without one). The new file reads back as `now`.
bool save_settings_text(const char* old_text, std::size_t old_length, const SettingValues& now, char* out,
                        std::size_t out_size, std::size_t& out_length);

// A session's settings (a golden replay's NAME.settings) as its game
// folder's SETTINGS.DAT: NAME=VALUE lines (LF or CR LF), comments starting
// with '#' and blank lines among them. Each setting line must be one the
// game takes, and name a setting once; it is written as the game writes
// it, ending in CR LF, in the order given.
struct SessionSettingsFile {
  std::string text;            // SETTINGS.DAT
  std::size_t error_line = 0;  // 0 when the session's file is good, else its line that is not
  std::string error;           // what is wrong with it (may hold the line's bytes: make them printable)
};
SessionSettingsFile settings_file_for_session(std::string_view session);

}  // namespace formats
