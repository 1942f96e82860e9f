// The page's key events reach the program as the player's keyboard typed
// them: by the character the layout gave, by position otherwise, and
// whatever the PC's own Caps Lock and Num Lock are set to.
#include "host/web/keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/key_entry.h"
#include "pc/machine.h"

namespace {

using host::web::PageKey;

struct Case {
  const char* name;
  PageKey event;
  bool pc_caps_lock;  // the PC's own lock state when the key comes
  bool pc_num_lock;
  std::uint8_t scan;  // the keystroke the program reads
  std::uint8_t ascii;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

PageKey key(const char* code, const char* text, bool shift = false, bool caps = false, bool num = false) {
  PageKey event{code, text};
  event.shift = shift;
  event.caps_lock = caps;
  event.num_lock = num;
  return event;
}

class PageKeys : public ::testing::TestWithParam<Case> {};

TEST_P(PageKeys, GiveTheKeystrokeThePlayersKeyboardGave) {
  const Case& c = GetParam();
  pc::Machine m;
  pc::MachineScope scope{m};
  m.keyboard().modifiers().caps_lock = c.pc_caps_lock;
  m.keyboard().modifiers().num_lock = c.pc_num_lock;
  host::KeyEntry keys{m, host::KeyEntry::Form::kAsReplayed};
  const auto press = host::web::key_press_for(c.event);
  ASSERT_TRUE(press);
  keys.enter(0, {*press});
  m.advance_to(pc::kNanosPerMilli);
  const auto stroke = m.keyboard().pop();
  ASSERT_TRUE(stroke) << "no keystroke stored";
  EXPECT_EQ(stroke->ascii, c.ascii) << "character '" << static_cast<char>(stroke->ascii) << "'";
  EXPECT_EQ(stroke->scan, c.scan);
  EXPECT_EQ(m.keyboard().modifiers().caps_lock, c.pc_caps_lock) << "the PC's own Caps Lock is left as it was";
  keys.cancel();
}

// Scan codes of the US keyboard: A 1Eh, Q 10h, keypad 7 / Home 47h.
INSTANTIATE_TEST_SUITE_P(
    Keys, PageKeys,
    ::testing::Values(
        Case{"Letter", key("KeyA", "a"), false, false, 0x1E, 'a'},
        Case{"ShiftedLetter", key("KeyA", "A", true), false, false, 0x1E, 'A'},
        // The player's Caps Lock on: the page reports "A" with no Shift.
        Case{"PlayersCapsLockPcsOff", key("KeyA", "A", false, true), false, false, 0x1E, 'A'},
        Case{"PlayersCapsLockPcsOn", key("KeyA", "A", false, true), true, false, 0x1E, 'A'},
        Case{"PlayersCapsLockWithShift", key("KeyA", "a", true, true), true, false, 0x1E, 'a'},
        Case{"PcsCapsLockAlone", key("KeyA", "a"), true, false, 0x1E, 'a'},
        // Another layout: the key in the US Q position types "a" there.
        Case{"LayoutsCharacter", key("KeyQ", "a"), false, false, 0x1E, 'a'},
        // The keypad by position: its digit with the player's Num Lock on,
        // Home with it off, whatever the PC's own Num Lock says.
        Case{"PadDigitPlayersNumLockOn", key("Numpad7", "7", false, false, true), false, false, 0x47, '7'},
        Case{"PadDigitBothNumLocksOn", key("Numpad7", "7", false, false, true), false, true, 0x47, '7'},
        Case{"PadHomePcsNumLockOn", key("Numpad7", "Home"), false, true, 0x47, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
