#include "host/web/page_keys.h"

#include "host/web/keys.h"

extern "C" {
// The next key event the page took: its KeyboardEvent.code and .key into
// the buffers, and the held modifiers and the lock keys' state (kShift |
// kCtrl | kAlt | kAltGraph | kCapsLock | kNumLock); -1 when there is none.
int web_next_key(char* code, int code_size, char* text, int text_size);
}

namespace host::web {

namespace {
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kCapsLock = 16, kNumLock = 32;
}  // namespace

bool PageKeys::take() {
  char code[32];
  char text[16];
  int mods = 0;
  presses_.clear();
  while ((mods = web_next_key(code, sizeof code, text, sizeof text)) >= 0) {
    const PageKey event{code, text, (mods & kShift) != 0, (mods & kCtrl) != 0, (mods & kAlt) != 0,
                        (mods & kAltGraph) != 0, (mods & kCapsLock) != 0, (mods & kNumLock) != 0};
    if (const auto press = key_press_for(event)) presses_.push_back(*press);
  }
  return !presses_.empty();
}

}  // namespace host::web
