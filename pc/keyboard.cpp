// PLACEHOLDER until the keyboard is written.
#include "pc/keyboard.h"

namespace pc {

std::optional<KeyStroke> translate_key(PcKey, const Modifiers&) { return std::nullopt; }
bool is_control_break(PcKey, const Modifiers&) { return false; }
std::optional<TypedKey> key_for_char(char32_t) { return std::nullopt; }
std::optional<PcKey> key_by_name(std::string_view) { return std::nullopt; }
bool Keyboard::push(KeyStroke stroke) {
  if (buffer_.size() >= kCapacity) return false;
  buffer_.push_back(stroke);
  return true;
}
std::optional<KeyStroke> Keyboard::peek() const {
  if (buffer_.empty()) return std::nullopt;
  return buffer_.front();
}
std::optional<KeyStroke> Keyboard::pop() {
  if (buffer_.empty()) return std::nullopt;
  KeyStroke s = buffer_.front();
  buffer_.pop_front();
  return s;
}

}  // namespace pc
