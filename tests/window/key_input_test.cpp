#include "host/window/key_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using host::window::KeyInput;
using host::KeyPress;
using pc::PcKey;

SDL_Event key_down(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// One batch of SDL events as a real key press delivers it: the key, then
// (for a printable key without Ctrl or Alt) the text the layout typed.
struct Case {
  const char* name;
  SDL_Scancode scancode;
  Uint16 mod;
  const char* typed;            // the layout's text, or nullptr when none comes
  std::uint8_t scan, ascii;     // the BIOS pair that reaches the machine
  bool control_break = false;
  bool pause = false;           // the Pause key, which stores no pair
};

const Case kCases[] = {
    {"letter", SDL_SCANCODE_A, KMOD_NONE, "a", 0x1E, 'a'},
    {"shifted letter", SDL_SCANCODE_A, KMOD_LSHIFT, "A", 0x1E, 'A'},
    {"caps lock letter", SDL_SCANCODE_Q, KMOD_CAPS, "Q", 0x10, 'Q'},
    {"caps lock shifted letter", SDL_SCANCODE_Q, KMOD_CAPS | KMOD_RSHIFT, "q", 0x10, 'q'},
    {"digit", SDL_SCANCODE_7, KMOD_NONE, "7", 0x08, '7'},
    {"shifted digit", SDL_SCANCODE_7, KMOD_LSHIFT, "&", 0x08, '&'},
    {"punctuation", SDL_SCANCODE_SEMICOLON, KMOD_NONE, ";", 0x27, ';'},
    {"shifted punctuation", SDL_SCANCODE_SLASH, KMOD_LSHIFT, "?", 0x35, '?'},
    {"space", SDL_SCANCODE_SPACE, KMOD_NONE, " ", 0x39, ' '},
    // A German layout: the key in the US Y position types 'z'; the PC gets
    // the US key that types 'z'.
    {"layout character", SDL_SCANCODE_Y, KMOD_NONE, "z", 0x2C, 'z'},
    {"layout shifted character", SDL_SCANCODE_7, KMOD_LSHIFT, "/", 0x35, '/'},
    // A character no US key types: the key in that position.
    {"non-ASCII text", SDL_SCANCODE_SEMICOLON, KMOD_NONE, "\xC3\xB6", 0x27, ';'},
    {"no text arrives", SDL_SCANCODE_L, KMOD_NONE, nullptr, 0x26, 'l'},
    {"escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, nullptr, 0x01, 0x1B},
    {"enter", SDL_SCANCODE_RETURN, KMOD_NONE, nullptr, 0x1C, 0x0D},
    {"backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, nullptr, 0x0E, 0x08},
    {"tab", SDL_SCANCODE_TAB, KMOD_NONE, nullptr, 0x0F, 0x09},
    {"shift tab", SDL_SCANCODE_TAB, KMOD_LSHIFT, nullptr, 0x0F, 0x00},
    {"F1", SDL_SCANCODE_F1, KMOD_NONE, nullptr, 0x3B, 0},
    {"F5", SDL_SCANCODE_F5, KMOD_NONE, nullptr, 0x3F, 0},
    {"F10", SDL_SCANCODE_F10, KMOD_NONE, nullptr, 0x44, 0},
    {"shift F1", SDL_SCANCODE_F1, KMOD_LSHIFT, nullptr, 0x54, 0},
    {"grey up", SDL_SCANCODE_UP, KMOD_NONE, nullptr, 0x48, 0},
    {"grey page down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, nullptr, 0x51, 0},
    {"grey delete", SDL_SCANCODE_DELETE, KMOD_NONE, nullptr, 0x53, 0},
    {"keypad digit, num lock on", SDL_SCANCODE_KP_7, KMOD_NUM, "7", 0x47, '7'},
    {"keypad digit, num lock off", SDL_SCANCODE_KP_8, KMOD_NONE, nullptr, 0x48, 0},
    {"keypad plus", SDL_SCANCODE_KP_PLUS, KMOD_NONE, "+", 0x4E, '+'},
    {"keypad enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, nullptr, 0x1C, 0x0D},
    {"ctrl letter", SDL_SCANCODE_A, KMOD_LCTRL, nullptr, 0x1E, 0x01},
    {"ctrl letter with caps lock", SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_CAPS, nullptr, 0x2C, 0x1A},
    {"alt letter", SDL_SCANCODE_X, KMOD_LALT, nullptr, 0x2D, 0},
    {"alt digit", SDL_SCANCODE_1, KMOD_LALT, nullptr, 0x78, 0},
    // Ctrl+digit may send text on some systems; it is not pressed twice.
    {"ctrl digit with text", SDL_SCANCODE_2, KMOD_LCTRL, "2", 0x03, 0},
    {"ctrl C", SDL_SCANCODE_C, KMOD_LCTRL, nullptr, 0, 0, true},
    {"ctrl break", SDL_SCANCODE_PAUSE, KMOD_RCTRL, nullptr, 0, 0, true},
    {"pause", SDL_SCANCODE_PAUSE, KMOD_NONE, nullptr, 0, 0, false, true},
};

class KeyTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTranslation, GivesTheBiosPairOfTheUsKey) {
  const Case& c = GetParam();
  KeyInput input;
  std::vector<KeyPress> presses;
  input.feed(key_down(c.scancode, c.mod), presses);
  if (c.typed) input.feed(text(c.typed), presses);
  input.flush(presses);
  ASSERT_EQ(presses.size(), 1u);
  if (c.control_break) {
    EXPECT_TRUE(pc::is_control_break(presses[0].key, presses[0].mods));
    return;
  }
  EXPECT_FALSE(pc::is_control_break(presses[0].key, presses[0].mods));
  if (c.pause) {
    EXPECT_EQ(presses[0].key, PcKey::kPause);
    return;
  }
  const auto stroke = pc::translate_key(presses[0].key, presses[0].mods);
  ASSERT_TRUE(stroke.has_value());
  EXPECT_EQ(stroke->scan, c.scan);
  EXPECT_EQ(stroke->ascii, c.ascii);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTranslation, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(KeyInput, ModifierKeysAloneStoreNothing) {
  KeyInput input;
  std::vector<KeyPress> presses;
  for (SDL_Scancode s : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL,
                         SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_LGUI}) {
    input.feed(key_down(s), presses);
  }
  input.flush(presses);
  EXPECT_TRUE(presses.empty());
}

TEST(KeyInput, TextTypedQuicklyKeepsItsOrder) {
  // Three keys in one batch, each followed by its text, then a text that
  // came by itself (a dead key's composition).
  KeyInput input;
  std::vector<KeyPress> presses;
  input.feed(key_down(SDL_SCANCODE_H, KMOD_LSHIFT), presses);
  input.feed(text("H"), presses);
  input.feed(key_down(SDL_SCANCODE_I), presses);
  input.feed(text("i"), presses);
  input.feed(key_down(SDL_SCANCODE_F2), presses);
  input.feed(key_down(SDL_SCANCODE_1, KMOD_LSHIFT), presses);
  input.feed(text("!"), presses);
  input.feed(text("^"), presses);
  input.flush(presses);
  std::string typed;
  for (const KeyPress& p : presses) {
    const auto s = pc::translate_key(p.key, p.mods);
    ASSERT_TRUE(s.has_value());
    typed += s->ascii ? static_cast<char>(s->ascii) : '#';
  }
  EXPECT_EQ(typed, "Hi#!^");
}

TEST(KeyInput, UnknownScancodeIsIgnoredNotEscape) {
  EXPECT_FALSE(host::window::pc_key_for_scancode(SDL_SCANCODE_UNKNOWN).has_value());
  EXPECT_FALSE(host::window::pc_key_for_scancode(SDL_SCANCODE_LSHIFT).has_value());
  EXPECT_EQ(host::window::pc_key_for_scancode(SDL_SCANCODE_ESCAPE), PcKey::kEsc);
}

}  // namespace
