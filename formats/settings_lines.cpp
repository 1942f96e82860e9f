#include "formats/settings_lines.h"

#include <cstring>

namespace formats {

namespace {

struct SettingFormat {
  const char* name;
  int count;
  const char* values[4];
};

constexpr SettingFormat kFormats[kSettingCount] = {
    {"game_speed", 4, {"very_fast", "fast", "medium", "slow"}},
    {"sprite_speed", 2, {"slow", "fast"}},
    {"sound", 2, {"off", "on"}},
    {"results_screen", 2, {"off", "on"}},
};

constexpr char kCtrlZ = 0x1A;  // the text stream's end of file

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same(const char* text, std::size_t length, const char* name) {
  return std::strlen(name) == length && std::memcmp(text, name, length) == 0;
}

// The setting a line names loosely: past leading blanks, a name in any
// case, then blanks and '='. -1 for none.
int loosely_named(const char* text, std::size_t length) {
  std::size_t start = 0;
  while (start < length && is_blank(text[start])) ++start;
  for (int s = 0; s < kSettingCount; ++s) {
    const char* name = kFormats[s].name;
    std::size_t i = start;
    std::size_t k = 0;
    while (name[k] != '\0' && i < length && lower(text[i]) == name[k]) ++i, ++k;
    if (name[k] != '\0') continue;
    while (i < length && is_blank(text[i])) ++i;
    if (i < length && text[i] == '=') return s;
  }
  return -1;
}

// One line of a file as its text stream gives it: the line's bytes from
// `start`, `text_end` where the text the stream reads ends (before a CR LF
// pair's CR, the LF, or a Ctrl+Z) and `end` after its line end.
struct RawLine {
  std::size_t start, text_end, end;
};

// The lines a text stream reads from `text`, up to its first Ctrl+Z
// (`readable_end`), one at a time.
class LineReader {
 public:
  LineReader(const char* text, std::size_t length) : text_(text) {
    const void* z = length > 0 ? std::memchr(text, kCtrlZ, length) : nullptr;
    readable_end_ = z ? static_cast<std::size_t>(static_cast<const char*>(z) - text) : length;
  }
  std::size_t readable_end() const { return readable_end_; }

  bool next(RawLine& line) {
    if (at_ >= readable_end_) return false;
    line.start = at_;
    std::size_t i = at_;
    while (i < readable_end_ && text_[i] != '\n') ++i;
    if (i < readable_end_) {  // an LF: a CR just before it belongs to the line end
      line.text_end = i > at_ && text_[i - 1] == '\r' ? i - 1 : i;
      line.end = i + 1;
    } else {  // the last line, ended by the end of the file or a Ctrl+Z
      line.text_end = i;
      line.end = i;
    }
    at_ = line.end;
    return true;
  }

 private:
  const char* text_;
  std::size_t readable_end_;
  std::size_t at_ = 0;
};

// A buffer of fixed size written in order; `full` once something did not fit.
struct Output {
  char* out;
  std::size_t size;
  std::size_t used = 0;
  bool full = false;
  void put(const char* bytes, std::size_t n) {
    if (full || n > size - used) {
      full = true;
      return;
    }
    if (n > 0) std::memcpy(out + used, bytes, n);
    used += n;
  }
};

}  // namespace

const char* setting_name(int setting) { return kFormats[setting].name; }

int setting_value_count(int setting) { return kFormats[setting].count; }

const char* setting_value_name(int setting, int value) { return kFormats[setting].values[value]; }

SettingLine read_setting_line(const char* text, std::size_t length) {
  SettingLine line;
  std::size_t n = 0;
  while (n < length && text[n] != '\0') ++n;
  line.setting = loosely_named(text, n);
  if (length > kSettingLineLimit) return line;
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) --n;
  const void* equals = std::memchr(text, '=', n);
  if (equals == nullptr) return line;
  const std::size_t name_length = static_cast<std::size_t>(static_cast<const char*>(equals) - text);
  const char* value = text + name_length + 1;
  const std::size_t value_length = n - name_length - 1;
  for (int s = 0; s < kSettingCount; ++s) {
    if (!same(text, name_length, kFormats[s].name)) continue;
    for (int v = 0; v < kFormats[s].count; ++v) {
      if (same(value, value_length, kFormats[s].values[v])) line.value = v;
    }
  }
  return line;
}

std::size_t write_setting_line(int setting, int value, char* out, std::size_t size) {
  const char* name = kFormats[setting].name;
  const char* value_name = kFormats[setting].values[value];
  const std::size_t name_length = std::strlen(name);
  const std::size_t value_length = std::strlen(value_name);
  const std::size_t length = name_length + 1 + value_length;
  if (length + 1 > size) return 0;
  std::memcpy(out, name, name_length);
  out[name_length] = '=';
  std::memcpy(out + name_length + 1, value_name, value_length);
  out[length] = '\0';
  return length;
}

SettingValues load_settings_text(const char* text, std::size_t length, SettingValues start) {
  LineReader lines(text, length);
  for (RawLine raw; lines.next(raw);) {
    const SettingLine line = read_setting_line(text + raw.start, raw.text_end - raw.start);
    if (line.value >= 0) start.value[line.setting] = line.value;
  }
  return start;
}

bool save_settings_text(const char* old_text, std::size_t old_length, const SettingValues& now, char* out,
                        std::size_t out_size, std::size_t& out_length) {
  for (int s = 0; s < kSettingCount; ++s) {
    if (now.value[s] < 0 || now.value[s] >= kFormats[s].count) return false;
  }

  // What the old file gives each setting, and where.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t taken_at[kSettingCount];   // the start of the last line taken for it
  bool named[kSettingCount] = {};        // a line names it, taken or not
  SettingValues loaded = kInitialSettings;
  for (std::size_t& at : taken_at) at = kNone;
  const char* line_end = "\r\n";
  bool line_end_seen = false;
  LineReader lines(old_text, old_length);
  for (RawLine raw; lines.next(raw);) {
    const SettingLine line = read_setting_line(old_text + raw.start, raw.text_end - raw.start);
    if (line.setting >= 0) named[line.setting] = true;
    if (line.value >= 0) {
      taken_at[line.setting] = raw.start;
      loaded.value[line.setting] = line.value;
    }
    if (!line_end_seen && raw.end > raw.text_end && old_text[raw.end - 1] == '\n') {
      line_end = raw.end - raw.text_end == 1 ? "\n" : "\r\n";
      line_end_seen = true;
    }
  }

  // Which lines change: the one the game took for a setting now changed,
  // else a new line, unless the setting is at its start and named already.
  std::size_t replace_at[kSettingCount];
  bool append[kSettingCount] = {};
  bool any_appended = false;
  for (int s = 0; s < kSettingCount; ++s) {
    replace_at[s] = kNone;
    if (now.value[s] != loaded.value[s]) {
      if (taken_at[s] != kNone) {
        replace_at[s] = taken_at[s];
      } else {
        append[s] = true;
      }
    } else if (taken_at[s] == kNone && !named[s]) {
      append[s] = true;
    }
    any_appended = any_appended || append[s];
  }

  // New lines go at the end, or before the line holding a Ctrl+Z (the
  // game reads nothing after it), which stays whole.
  const std::size_t readable_end = lines.readable_end();
  std::size_t insert_at = readable_end;
  if (readable_end < old_length) {
    while (insert_at > 0 && old_text[insert_at - 1] != '\n') --insert_at;
  }
  Output o{out, out_size};
  char setting_line[32];
  std::size_t copied = 0;
  auto copy_to = [&](std::size_t to) {
    o.put(old_text + copied, to - copied);
    copied = to;
  };
  bool inserted = false;
  auto insert_new_lines = [&] {
    inserted = true;
    if (!any_appended) return;
    if (o.used > 0 && !o.full && out[o.used - 1] != '\n') o.put(line_end, std::strlen(line_end));
    for (int s = 0; s < kSettingCount; ++s) {
      if (!append[s]) continue;
      o.put(setting_line, write_setting_line(s, now.value[s], setting_line, sizeof setting_line));
      o.put(line_end, std::strlen(line_end));
    }
  };
  LineReader copy(old_text, old_length);
  for (RawLine raw; copy.next(raw);) {
    if (raw.start == insert_at) {
      copy_to(insert_at);
      insert_new_lines();
    }
    for (int s = 0; s < kSettingCount; ++s) {
      if (replace_at[s] != raw.start) continue;
      copy_to(raw.start);
      o.put(setting_line, write_setting_line(s, now.value[s], setting_line, sizeof setting_line));
      copied = raw.text_end;  // its line end (or its Ctrl+Z) stays
    }
  }
  if (!inserted) {
    copy_to(insert_at);
    insert_new_lines();
  }
  copy_to(old_length);
  if (o.full || o.used > kSettingsFileLimit) return false;
  out_length = o.used;
  return true;
}

SessionSettingsFile settings_file_for_session(std::string_view session) {
  SessionSettingsFile file;
  std::size_t given_on[kSettingCount] = {};
  std::size_t number = 0;
  for (std::size_t at = 0; at < session.size();) {
    std::size_t end = session.find('\n', at);
    if (end == std::string_view::npos) end = session.size();
    std::string_view text = session.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    std::size_t first = 0;
    while (first < text.size() && is_blank(text[first])) ++first;
    if (first == text.size() || text[first] == '#') continue;

    const SettingLine line = read_setting_line(text.data(), text.size());
    auto fail = [&](std::string why) {
      file.text.clear();
      file.error_line = number;
      file.error = std::move(why);
      return file;
    };
    std::string quoted = "'" + std::string(text.substr(0, 60)) + (text.size() > 60 ? "...'" : "'");
    if (text.find('\0') != std::string_view::npos) return fail(quoted + " holds a NUL byte");
    if (line.value < 0 && line.setting < 0) {
      return fail(quoted + " is not a setting the game takes (NAME=VALUE, NAME one of game_speed, sprite_speed, "
                           "sound, results_screen)");
    }
    if (line.value < 0) {
      std::string takes;
      for (int v = 0; v < kFormats[line.setting].count; ++v) {
        takes += v == 0 ? "" : v + 1 == kFormats[line.setting].count ? " or " : ", ";
        takes += std::string(kFormats[line.setting].name) + "=" + kFormats[line.setting].values[v];
      }
      return fail(quoted + " is not a setting the game takes: " + takes);
    }
    if (given_on[line.setting] != 0) {
      return fail(std::string(kFormats[line.setting].name) + " is given twice (first on line " +
                  std::to_string(given_on[line.setting]) + ")");
    }
    given_on[line.setting] = number;
    char setting_line[32];
    file.text.append(setting_line, write_setting_line(line.setting, line.value, setting_line, sizeof setting_line));
    file.text += "\r\n";
  }
  return file;
}

}  // namespace formats
