// The key-script parser on any text: a script it accepts has its events in
// time order, and one it refuses names a line of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::ParsedScript parsed = host::parse_key_script(text);
  if (parsed.script) {
    const auto& events = parsed.script->events;
    if (!std::is_sorted(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.at < b.at; }))
      __builtin_trap();
  } else {
    if (parsed.error.empty() || parsed.error_line < 0) __builtin_trap();
    if (parsed.error_line > static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1) __builtin_trap();
  }
  return 0;
}
