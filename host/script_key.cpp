#include "host/script_key.h"

namespace host {

namespace {

constexpr int kKeyCount = static_cast<int>(pc::PcKey::kPad9) + 1;

pc::Modifiers with_locks(pc::Modifiers mods, const pc::Modifiers& locks) {
  mods.caps_lock = locks.caps_lock;
  mods.num_lock = locks.num_lock;
  return mods;
}

std::optional<ScriptKey> named(pc::PcKey key, const pc::Modifiers& mods) {
  const auto name = key_name_for(key, mods);
  if (!name) return std::nullopt;
  std::string error;
  return parse_key_name(*name, error);
}

}  // namespace

std::optional<ScriptKey> script_key_for(pc::PcKey key, const pc::Modifiers& mods, const pc::Modifiers& locks) {
  pc::Modifiers held = mods;
  held.caps_lock = false;
  held.num_lock = false;
  // The script's letters carry their case in Shift: a letter typed with the
  // host's Caps Lock on is written with Shift inverted.
  if (mods.caps_lock && !mods.ctrl && !mods.alt) {
    if (const auto stroke = pc::translate_key(key, mods)) {
      const char c = static_cast<char>(stroke->ascii);
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) held.shift = !held.shift;
    }
  }
  // The break, and the Pause key that holds the program without storing a
  // keystroke: as they are.
  if (pc::is_control_break(key, held) || key == pc::PcKey::kPause) return named(key, held);

  // What the key gives on the PC as the player's keyboard has it.
  const auto wanted = pc::translate_key(key, mods);
  if (!wanted) return std::nullopt;
  if (auto direct = named(key, held)) {
    if (pc::translate_key(direct->key, with_locks(direct->mods, locks)) == wanted) return direct;
  }
  // Another key that a script can name and that gives the same keystroke.
  for (int k = 0; k < kKeyCount; ++k) {
    for (int m = 0; m < 8; ++m) {
      pc::Modifiers try_mods;
      try_mods.shift = (m & 1) != 0;
      try_mods.ctrl = (m & 2) != 0;
      try_mods.alt = (m & 4) != 0;
      const auto candidate = named(static_cast<pc::PcKey>(k), try_mods);
      if (!candidate || pc::is_control_break(candidate->key, candidate->mods)) continue;
      if (pc::translate_key(candidate->key, with_locks(candidate->mods, locks)) == wanted) return candidate;
    }
  }
  // The key that types the same character.
  if (const auto typed = pc::key_for_char(wanted->ascii)) {
    pc::Modifiers typed_mods;
    typed_mods.shift = typed->shift;
    return named(typed->key, typed_mods);
  }
  return std::nullopt;
}

}  // namespace host
