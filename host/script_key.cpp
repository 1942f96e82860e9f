#include "host/script_key.h"

#include <array>
#include <utility>

#include "host/terminal_text.h"

namespace host {

namespace {

using pc::PcKey;

constexpr int kKeyCount = static_cast<int>(PcKey::kPad9) + 1;

constexpr std::size_t index_of(PcKey key) { return static_cast<std::size_t>(key); }

// The keys a script names by a word. The keypad's keys have words of their
// own: they give other scan codes than the keys of the main block with the
// same characters.
constexpr std::pair<std::string_view, PcKey> kWords[] = {
    {"Esc", PcKey::kEsc},           {"Enter", PcKey::kEnter},         {"Space", PcKey::kSpace},
    {"Tab", PcKey::kTab},           {"Backspace", PcKey::kBackspace}, {"Up", PcKey::kUp},
    {"Down", PcKey::kDown},         {"Left", PcKey::kLeft},           {"Right", PcKey::kRight},
    {"PgUp", PcKey::kPageUp},       {"PgDn", PcKey::kPageDown},       {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},           {"Ins", PcKey::kInsert},          {"Del", PcKey::kDelete},
    {"F1", PcKey::kF1},             {"F2", PcKey::kF2},               {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},             {"F5", PcKey::kF5},               {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},             {"F8", PcKey::kF8},               {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},           {"F11", PcKey::kF11},             {"F12", PcKey::kF12},
    {"Pause", PcKey::kPause},       {"Pad0", PcKey::kPad0},           {"Pad1", PcKey::kPad1},
    {"Pad2", PcKey::kPad2},         {"Pad3", PcKey::kPad3},           {"Pad4", PcKey::kPad4},
    {"Pad5", PcKey::kPad5},         {"Pad6", PcKey::kPad6},           {"Pad7", PcKey::kPad7},
    {"Pad8", PcKey::kPad8},         {"Pad9", PcKey::kPad9},           {"PadEnter", PcKey::kPadEnter},
    {"PadPlus", PcKey::kPadPlus},   {"PadMinus", PcKey::kPadMinus},   {"PadMultiply", PcKey::kPadMultiply},
    {"PadDivide", PcKey::kPadDivide}, {"PadPeriod", PcKey::kPadPeriod},
};

// What names a key: its word, else the printable characters it types.
struct KeyName {
  std::string_view word;
  char plain = 0;    // the character without Shift, or 0
  char shifted = 0;  // with Shift, or 0
};

const std::array<KeyName, kKeyCount>& key_names() {
  static const std::array<KeyName, kKeyCount> table = [] {
    std::array<KeyName, kKeyCount> names{};
    for (const auto& [word, key] : kWords) names[index_of(key)].word = word;
    for (char c = '!'; c <= '~'; ++c) {
      const auto typed = pc::key_for_char(static_cast<char32_t>(c));
      if (!typed) continue;
      char& slot = typed->shift ? names[index_of(typed->key)].shifted : names[index_of(typed->key)].plain;
      if (slot == 0) slot = c;
    }
    return names;
  }();
  return table;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The last part of the name of `key` with `mods`: a word or a character,
// and whether Shift is written before it; nothing for a key without a name.
struct NameEnd {
  std::string_view word;
  char character = 0;
  bool shift = false;
};

std::optional<NameEnd> name_end(PcKey key, const pc::Modifiers& mods) {
  const KeyName& name = key_names()[index_of(key)];
  // Pause stops the program until the next key; Ctrl+Pause is the break.
  if (key == PcKey::kPause) return NameEnd{pc::is_control_break(key, mods) ? "Break" : "Pause", 0, mods.shift};
  if (!name.word.empty()) return NameEnd{name.word, 0, mods.shift};
  // With Ctrl or Alt a letter names its key, and Shift is written out;
  // otherwise the character carries the Shift (`A`, `&`).
  if (is_letter(name.plain) && (mods.ctrl || mods.alt)) return NameEnd{{}, name.plain, mods.shift};
  const char c = mods.shift ? name.shifted : name.plain;
  if (c == 0) return std::nullopt;
  return NameEnd{{}, c, false};
}

// `key` with the held keys of `mods` as a script names it, or nothing.
std::optional<ScriptKey> script_form(PcKey key, pc::Modifiers mods) {
  if (!has_script_name(key, mods)) return std::nullopt;
  mods.caps_lock = false;
  mods.num_lock = false;
  return ScriptKey{key, mods};
}

pc::Modifiers with_locks(pc::Modifiers mods, const pc::Modifiers& locks) {
  mods.caps_lock = locks.caps_lock;
  mods.num_lock = locks.num_lock;
  return mods;
}

// A piece of a name in a message, its control characters escaped.
std::string in_quotes(std::string_view s) {
  std::string quoted(1, '\'');
  quoted.append(printable(s));
  quoted += '\'';
  return quoted;
}

}  // namespace

bool has_script_name(PcKey key, const pc::Modifiers& mods) { return name_end(key, mods).has_value(); }

std::optional<std::string> key_name_for(PcKey key, const pc::Modifiers& mods) {
  const auto end = name_end(key, mods);
  if (!end) return std::nullopt;
  std::string name;
  if (end->shift) name += "Shift+";
  if (mods.ctrl) name += "Ctrl+";
  if (mods.alt) name += "Alt+";
  if (end->word.empty()) {
    name += end->character;
  } else {
    name += end->word;
  }
  return name;
}

std::optional<ScriptKey> parse_key_name(std::string_view name, std::string& error) {
  pc::Modifiers mods;
  std::string_view rest = name;
  struct Prefix {
    std::string_view text;
    bool pc::Modifiers::*flag;
  };
  static constexpr Prefix kPrefixes[] = {
      {"Shift+", &pc::Modifiers::shift}, {"Ctrl+", &pc::Modifiers::ctrl}, {"Alt+", &pc::Modifiers::alt}};
  for (bool found = true; found;) {
    found = false;
    for (const Prefix& p : kPrefixes) {
      if (rest.size() >= p.text.size() && rest.substr(0, p.text.size()) == p.text) {
        const std::string_view modifier = p.text.substr(0, p.text.size() - 1);
        if (rest.size() == p.text.size()) {
          error = "no key after " + in_quotes(p.text) + " in " + in_quotes(name);
          return std::nullopt;
        }
        if (mods.*p.flag) {
          error = std::string(modifier) + " given twice in " + in_quotes(name);
          return std::nullopt;
        }
        mods.*p.flag = true;
        rest.remove_prefix(p.text.size());
        found = true;
      }
    }
  }
  if (rest.size() > 1 && rest.find('+') != std::string_view::npos) {
    error = "unknown modifier " + in_quotes(rest.substr(0, rest.find('+'))) + " in " + in_quotes(name);
    return std::nullopt;
  }
  if (rest.size() == 1) {
    if (const auto typed = pc::key_for_char(static_cast<unsigned char>(rest[0]))) {
      // With Ctrl or Alt a letter names its key; otherwise `A` is Shift+a.
      const bool names_key = (mods.ctrl || mods.alt) && is_letter(rest[0]);
      if (typed->shift && !names_key) mods.shift = true;
      return ScriptKey{typed->key, mods};
    }
  }
  for (const auto& [word, key] : kWords) {
    if (word == rest) return ScriptKey{key, mods};
  }
  // `Break` is the Pause key's other label, as a recording writes it with
  // Ctrl; alone it names the same key (scripts written before the key had
  // its own name use it), as `Ctrl+Pause` names the break.
  if (rest == "Break") return ScriptKey{PcKey::kPause, mods};
  error = "unknown key " + in_quotes(rest);
  return std::nullopt;
}

std::optional<ScriptKey> script_key_for(PcKey key, const pc::Modifiers& mods, const pc::Modifiers& locks) {
  pc::Modifiers held = mods;
  held.caps_lock = false;
  held.num_lock = false;
  // The script's letters carry their case in Shift: a letter typed with the
  // host's Caps Lock on is written with Shift inverted.
  if (mods.caps_lock && !mods.ctrl && !mods.alt) {
    if (const auto stroke = pc::translate_key(key, mods)) {
      const char c = static_cast<char>(stroke->ascii);
      if (is_letter(c)) held.shift = !held.shift;
    }
  }
  // The break, and the Pause key that holds the program without storing a
  // keystroke: as they are.
  if (pc::is_control_break(key, held) || key == PcKey::kPause) return script_form(key, held);

  // What the key gives on the PC as the player's keyboard has it.
  const auto wanted = pc::translate_key(key, mods);
  if (!wanted) return std::nullopt;
  if (auto direct = script_form(key, held)) {
    if (pc::translate_key(direct->key, with_locks(direct->mods, locks)) == wanted) return direct;
  }
  // Another key that a script can name and that gives the same keystroke.
  for (int k = 0; k < kKeyCount; ++k) {
    for (int m = 0; m < 8; ++m) {
      pc::Modifiers try_mods;
      try_mods.shift = (m & 1) != 0;
      try_mods.ctrl = (m & 2) != 0;
      try_mods.alt = (m & 4) != 0;
      const auto candidate = script_form(static_cast<PcKey>(k), try_mods);
      if (!candidate || pc::is_control_break(candidate->key, candidate->mods)) continue;
      if (pc::translate_key(candidate->key, with_locks(candidate->mods, locks)) == wanted) return candidate;
    }
  }
  // The key that types the same character.
  if (const auto typed = pc::key_for_char(wanted->ascii)) {
    pc::Modifiers typed_mods;
    typed_mods.shift = typed->shift;
    return script_form(typed->key, typed_mods);
  }
  return std::nullopt;
}

}  // namespace host
