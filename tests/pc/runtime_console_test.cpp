// The runtime's keyboard, console and clock functions on a fresh machine.
#include <gtest/gtest.h>

#include <string>

#include "pc/bios.h"
#include "pc/dos_services.h"
#include "pc/machine.h"
#include "pc/rom_data.h"
#include "pc/runtime.h"

namespace {

using pc::Modifiers;
using pc::PcKey;

// Drives the dos:: keyboard, console and clock calls on an emulated PC and reads the results back
// from its BIOS text cells, cursor, VGA memory and virtual time. MachineScope makes the machine
// current, which is how free functions such as dos::getch reach it; it is declared after the
// machine and so ends first. Keys are pressed at once or by a scheduled event.
struct RuntimeConsoleTest : ::testing::Test {
  RuntimeConsoleTest() {
    m.set_output([this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; });
  }
  pc::Machine m;
  pc::MachineScope scope{m};
  std::string out, err;

  std::string screen_row(int row, int from, int count) {
    std::string s;
    // Row and column count from 0 here, while dos::gotoxy takes the column first and counts from
    // 1.
    for (int c = from; c < from + count; ++c) s += static_cast<char>(m.bios().text_char(row, c));
    return s;
  }
  // Presses `key` at virtual time `at` through a scheduled event.
  void press_at(pc::Nanos at, PcKey key, Modifiers mods = {}) {
    // The handle must be kept: a source leaves the scheduler with its handle, and the key would
    // never be pressed.
    presses_.push_back(m.scheduler().add_source([this, key, mods] { m.press_key(key, mods); }));
    m.scheduler().schedule(presses_.back(), at);
  }
  std::vector<pc::Scheduler::Source> presses_;
};

TEST_F(RuntimeConsoleTest, FunctionKeysGiveZeroThenTheScanCodeWithKbhitTrueBetween) {
  m.press_key(PcKey::kF1, {});
  m.press_key(PcKey::kA, {});
  m.press_key(PcKey::kDown, {});
  ASSERT_TRUE(dos::kbhit());
  EXPECT_EQ(dos::getch(), 0);
  // The second half of F1 is still waiting, so a program can test for it before reading 0x3B.
  EXPECT_TRUE(dos::kbhit());
  EXPECT_EQ(dos::getch(), 0x3B);
  EXPECT_EQ(dos::getch(), 'a');
  EXPECT_EQ(dos::getch(), 0);
  EXPECT_EQ(dos::getch(), 0x50);
  EXPECT_FALSE(dos::kbhit());
}

TEST_F(RuntimeConsoleTest, GetchHaltsUntilAKeyArrives) {
  press_at(300 * pc::kNanosPerMilli, PcKey::kSpace);
  EXPECT_EQ(dos::getch(), ' ');
  EXPECT_GE(m.now(), 300 * pc::kNanosPerMilli);
  EXPECT_LT(m.now(), 301 * pc::kNanosPerMilli);
}

TEST_F(RuntimeConsoleTest, AKbhitLoopSkipsToTheKeyWithoutSpinning) {
  press_at(2 * pc::kNanosPerSecond, PcKey::kEsc);
  int polls = 0;
  while (!dos::kbhit()) ++polls;
  EXPECT_GE(m.now(), 2 * pc::kNanosPerSecond);
  EXPECT_LT(m.now(), 2 * pc::kNanosPerSecond + 10 * pc::kNanosPerMicro);
  // Two seconds hold about 36 ticks at 18.2 Hz, so the limit allows some five polls a tick.
  EXPECT_LT(polls, 200);  // a few per timer tick, not one per 2 us
  EXPECT_EQ(dos::getch(), 27);
}

TEST_F(RuntimeConsoleTest, TextModeOutputLandsAtTheCursorAndNotOnStandardOutput) {
  // Column 4, row 3 is cell (2, 3) counted from 0.
  dos::gotoxy(4, 3);
  dos::printf("THANK %s\n", "YOU");
  dos::putchar('!');
  EXPECT_EQ(screen_row(2, 3, 9), "THANK YOU");
  EXPECT_EQ(screen_row(3, 0, 1), "!");  // LF went to column 0 of the next row
  EXPECT_EQ(m.bios().text_attribute(2, 3), 0x07);
  dos::gotoxy(80, 18);
  dos::putch(0xBC);
  EXPECT_EQ(m.bios().text_char(17, 79), 0xBC);
  dos::gotoxy(10, 20);
  dos::cputs("a\nb");  // the direct console writes LF as it is
  EXPECT_EQ(screen_row(19, 9, 1), "a");
  // LF alone moves down without returning to column 0, so b lands one column right of a.
  EXPECT_EQ(screen_row(20, 10, 1), "b");
  dos::gotoxy(0, 5);   // outside the screen: ignored
  EXPECT_EQ(m.bios().cursor_row(), 20);
  dos::puts("line");
  EXPECT_EQ(m.bios().cursor_row(), 21);
  EXPECT_EQ(m.bios().cursor_column(), 0);
  EXPECT_EQ(out, "");
}

TEST_F(RuntimeConsoleTest, LongFormattedOutputIsNotCut) {
  const std::string long_text(3000, 'x');
  EXPECT_EQ(dos::printf("%s", long_text.c_str()), 3000);
  // 3000 is 37 full rows and 40 characters, so the column is 40.
  EXPECT_EQ(m.bios().cursor_column(), 3000 % 80);
}

TEST_F(RuntimeConsoleTest, GraphicsModeOutputIsDrawnAndCopiedToStandardOutput) {
  pc::Registers r;
  // AH = 0 sets the video mode, AL = 13h selects 320x200 in 256 colours.
  r.ax = 0x0013;
  m.software_interrupt(0x10, r);
  dos::printf("Error opening lev1.dat\n");
  EXPECT_EQ(out, "Error opening lev1.dat\n");
  const std::uint8_t* screen = m.vga().linear_view();
  const pc::Glyph& e = pc::font8x8()['E'];
  for (int y = 0; y < 8; ++y) {
    // Bit 7 of a glyph row is its leftmost pixel; set bits take colour 7, clear ones 0.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(screen[y * 320 + x], (e[y] & (0x80 >> x)) ? 7 : 0);
  }
  EXPECT_EQ(m.bios().cursor_row(), 1);
  EXPECT_EQ(m.bios().cursor_column(), 0);
}

TEST(RuntimeClockTest, TimeCountsSecondsSince1970ByTheDosClock) {
  pc::MachineConfig config;
  config.rtc_start = {1995, 3, 14, 15, 9, 26};
  pc::Machine m(config);
  pc::MachineScope scope(m);
  dos::time_t t = 0;
  // 9203 days and 54566 seconds, with no time zone applied.
  EXPECT_EQ(dos::time(&t), 795193766);
  EXPECT_EQ(t, 795193766);
  dos::delay(2000);
  EXPECT_EQ(dos::time(nullptr), 795193768);
}

}  // namespace
