// The US 101-key translation to BIOS keystrokes, the control-break keys, the
// key names of scripts, and the 15-keystroke buffer.
#include <gtest/gtest.h>

#include "pc/keyboard.h"
#include "pc/machine.h"

namespace {

using pc::Modifiers;
using pc::PcKey;

// Checks how key presses become BIOS keystrokes, first as pure translation and then through a
// machine's keyboard buffer. A table of key, modifiers and expected code is run through
// translate_key, with the result packed into one integer for comparison. The reverse lookup from
// character to key is tested by translating its answer forward again. The last test presses keys
// on a live machine to find the buffer's limit and which keystroke is lost there.
struct KeyCase {
  PcKey key;
  Modifiers mods;
  int code;  // scan << 8 | ascii, or -1 for no keystroke
};

constexpr Modifiers kPlain{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCaps{.caps_lock = true};
// The two cancel for letters, so A gives 0x1E61, a lowercase a, just as with no modifier.
constexpr Modifiers kShiftCaps{.shift = true, .caps_lock = true};
constexpr Modifiers kNum{.num_lock = true};
// These also cancel on the keypad: Pad8 goes back to the cursor code 0x4800 instead of the digit
// 0x4838.
constexpr Modifiers kShiftNum{.shift = true, .num_lock = true};

// Each code reads as two bytes: 0x1E61 is scan 1Eh with character 61h. The high byte is not fixed
// per key, since the 1 key gives 02h plain but 78h with Alt, so a new row needs the code for its
// exact combination. A low byte of 00h is still a keystroke, unlike -1.
const KeyCase kCases[] = {
    // Letters: Shift XOR Caps Lock; Ctrl gives 01h..1Ah; Alt character 0.
    {PcKey::kA, kPlain, 0x1E61}, {PcKey::kA, kShift, 0x1E41}, {PcKey::kA, kCaps, 0x1E41},
    {PcKey::kA, kShiftCaps, 0x1E61}, {PcKey::kA, kCtrl, 0x1E01}, {PcKey::kA, kAlt, 0x1E00},
    {PcKey::kZ, kPlain, 0x2C7A}, {PcKey::kZ, kCtrl, 0x2C1A}, {PcKey::kQ, kShift, 0x1051},
    {PcKey::kM, kAlt, 0x3200}, {PcKey::kF, kPlain, 0x2166}, {PcKey::kP, kCaps, 0x1950},
    // Digits and punctuation with their shifted characters; Caps Lock does not apply.
    {PcKey::k1, kPlain, 0x0231}, {PcKey::k1, kShift, 0x0221}, {PcKey::k1, kCaps, 0x0231},
    {PcKey::k2, kShift, 0x0340}, {PcKey::k2, kCtrl, 0x0300}, {PcKey::k6, kShift, 0x075E},
    {PcKey::k6, kCtrl, 0x071E}, {PcKey::k0, kShift, 0x0B29}, {PcKey::k9, kAlt, 0x8000},
    {PcKey::k1, kAlt, 0x7800}, {PcKey::k0, kAlt, 0x8100}, {PcKey::kMinus, kShift, 0x0C5F},
    {PcKey::kEquals, kShift, 0x0D2B}, {PcKey::kSemicolon, kShift, 0x273A}, {PcKey::kQuote, kPlain, 0x2827},
    {PcKey::kQuote, kShift, 0x2822}, {PcKey::kBackquote, kShift, 0x297E}, {PcKey::kBackslash, kPlain, 0x2B5C},
    {PcKey::kComma, kShift, 0x333C}, {PcKey::kPeriod, kPlain, 0x342E}, {PcKey::kSlash, kShift, 0x353F},
    {PcKey::kLeftBracket, kShift, 0x1A7B}, {PcKey::kRightBracket, kCtrl, 0x1B1D}, {PcKey::k3, kCtrl, -1},
    // Control keys.
    {PcKey::kEnter, kPlain, 0x1C0D}, {PcKey::kEnter, kCtrl, 0x1C0A}, {PcKey::kEsc, kPlain, 0x011B},
    {PcKey::kBackspace, kPlain, 0x0E08}, {PcKey::kBackspace, kCtrl, 0x0E7F}, {PcKey::kTab, kPlain, 0x0F09},
    {PcKey::kTab, kShift, 0x0F00}, {PcKey::kSpace, kPlain, 0x3920}, {PcKey::kSpace, kShift, 0x3920},
    // Function keys.
    {PcKey::kF1, kPlain, 0x3B00}, {PcKey::kF10, kPlain, 0x4400}, {PcKey::kF1, kShift, 0x5400},
    {PcKey::kF10, kShift, 0x5D00}, {PcKey::kF1, kCtrl, 0x5E00}, {PcKey::kF10, kCtrl, 0x6700},
    {PcKey::kF1, kAlt, 0x6800}, {PcKey::kF10, kAlt, 0x7100}, {PcKey::kF5, kPlain, 0x3F00},
    {PcKey::kF11, kPlain, 0x8500}, {PcKey::kF12, kPlain, 0x8600}, {PcKey::kF11, kShift, 0x8700},
    {PcKey::kF12, kCtrl, 0x8A00}, {PcKey::kF12, kAlt, 0x8C00},
    // Grey keys: character 0 through function 00h.
    {PcKey::kHome, kPlain, 0x4700}, {PcKey::kUp, kPlain, 0x4800}, {PcKey::kPageUp, kPlain, 0x4900},
    {PcKey::kLeft, kPlain, 0x4B00}, {PcKey::kRight, kPlain, 0x4D00}, {PcKey::kEnd, kPlain, 0x4F00},
    {PcKey::kDown, kPlain, 0x5000}, {PcKey::kPageDown, kPlain, 0x5100}, {PcKey::kInsert, kPlain, 0x5200},
    {PcKey::kDelete, kPlain, 0x5300}, {PcKey::kLeft, kCtrl, 0x7300}, {PcKey::kPageUp, kCtrl, 0x8400},
    {PcKey::kUp, kCtrl, -1},
    // The keypad: Num Lock XOR Shift gives the digits.
    {PcKey::kPad8, kPlain, 0x4800}, {PcKey::kPad8, kNum, 0x4838}, {PcKey::kPad8, kShift, 0x4838},
    {PcKey::kPad8, kShiftNum, 0x4800}, {PcKey::kPad0, kNum, 0x5230}, {PcKey::kPadPeriod, kNum, 0x532E},
    {PcKey::kPad5, kPlain, -1}, {PcKey::kPad5, kNum, 0x4C35}, {PcKey::kPadEnter, kPlain, 0x1C0D},
    {PcKey::kPadDivide, kPlain, 0x352F}, {PcKey::kPadMultiply, kPlain, 0x372A}, {PcKey::kPadMinus, kPlain, 0x4A2D},
    {PcKey::kPadPlus, kPlain, 0x4E2B},
    // Keys that store nothing.
    {PcKey::kCapsLock, kPlain, -1}, {PcKey::kNumLock, kPlain, -1}, {PcKey::kScrollLock, kPlain, -1},
    {PcKey::kPause, kPlain, -1},
};

TEST(KeyTranslationTest, UsLayoutGivesTheBiosScanAndCharacterCodes) {
  for (const KeyCase& c : kCases) {
    const auto stroke = pc::translate_key(c.key, c.mods);
    // An absent keystroke becomes -1, which no packed scan and character can equal, so Ctrl+2 with
    // its 0x0300 stays distinct from Ctrl+3, which stores nothing.
    const int got = stroke ? (stroke->scan << 8 | stroke->ascii) : -1;
    EXPECT_EQ(got, c.code) << "key " << int(c.key) << " shift " << c.mods.shift << " ctrl " << c.mods.ctrl
                           << " alt " << c.mods.alt << " caps " << c.mods.caps_lock << " num " << c.mods.num_lock;
  }
}

// A round trip: the key and shift state found for a character must translate back to that
// character. The scan code is not compared.
TEST(KeyTranslationTest, EveryPrintableCharacterHasAKeyThatTypesIt) {
  for (char32_t c = 0x20; c <= 0x7E; ++c) {
    const auto typed = pc::key_for_char(c);
    // Assertions rather than expectations, because the optional is dereferenced right after.
    ASSERT_TRUE(typed) << "character " << char(c);
    // Shift is the only modifier passed on, so each character has to be reachable with both lock
    // keys off.
    const auto stroke = pc::translate_key(typed->key, Modifiers{.shift = typed->shift});
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->ascii, c) << "character " << char(c);
  }
  // The lookup covers just the printable range, although translate_key does produce both of these
  // codes: Tab gives 09h and Ctrl+Backspace gives 7Fh.
  EXPECT_FALSE(pc::key_for_char(U'\t'));
  EXPECT_FALSE(pc::key_for_char(0x7F));
}

TEST(KeyTranslationTest, ControlBreakIsCtrlCOrCtrlPause) {
  EXPECT_TRUE(pc::is_control_break(PcKey::kC, kCtrl));
  EXPECT_TRUE(pc::is_control_break(PcKey::kPause, kCtrl));
  EXPECT_FALSE(pc::is_control_break(PcKey::kC, kPlain));
  EXPECT_FALSE(pc::is_control_break(PcKey::kPause, kPlain));
  // Holding Alt as well makes it an ordinary combination, so testing the Ctrl flag alone would not
  // be enough.
  EXPECT_FALSE(pc::is_control_break(PcKey::kC, Modifiers{.ctrl = true, .alt = true}));
  EXPECT_FALSE(pc::is_control_break(PcKey::kD, kCtrl));
}

TEST(KeyboardBufferTest, HoldsFifteenKeystrokesAndDropsTheSixteenth) {
  pc::Machine m;
  pc::MachineScope scope(m);
  // Only the last press is shifted, which would store a capital A. Reading back fifteen lowercase
  // letters therefore proves that the newest keystroke was dropped and no older one was
  // overwritten.
  for (int i = 0; i < 16; ++i) m.press_key(PcKey::kA, Modifiers{.shift = i == 15});
  EXPECT_EQ(m.keyboard().size(), 15u);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(m.keyboard().pop(), (pc::KeyStroke{0x1E, 'a'}));
  // Popping an empty buffer yields no keystroke.
  EXPECT_FALSE(m.keyboard().pop());
  // Once drained, the buffer accepts keystrokes again, so having been full leaves no lasting
  // effect.
  EXPECT_TRUE(m.keyboard().push({0x30, 'b'}));
}

}  // namespace
