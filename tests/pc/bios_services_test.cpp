// The BIOS services: mode sets, the text cursor and character output in both
// modes, the VGA-only palette call, the RTC and the tick handler.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/bios.h"
#include "pc/machine.h"
#include "pc/rom_data.h"
#include "pc/runtime.h"

namespace {

using pc::Registers;

// Loads the four general registers, raises a software interrupt on the given machine and returns
// the registers as the service left them. The tests below use it to drive the emulated BIOS as a
// DOS program would, then look at video memory, the cursor, the clock or the key buffer. BiosTest
// supplies a machine with default settings, while tests that need another adapter or start time
// build their own from a MachineConfig. In each case a MachineScope accompanies the machine, as
// the dos:: functions take no machine argument. Time is emulated, so delays and scheduled events
// give repeatable results.
Registers call(pc::Machine& m, int number, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
               std::uint16_t dx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.software_interrupt(number, r);
  return r;
}

struct BiosTest : ::testing::Test {
  pc::Machine m;
  // Declared after m on purpose: members are built in this order and destroyed in reverse, so the
  // scope never outlives its machine.
  pc::MachineScope scope{m};
  std::uint8_t* screen() { return m.vga().linear_view(); }
  // Whether text cell (row, column) of mode 13h shows `ch` in `colour` on colour 0.
  bool cell_shows(int row, int column, std::uint8_t ch, std::uint8_t colour) {
    const pc::Glyph& glyph = pc::font8x8()[ch];
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Each glyph byte is one line of the character, with the highest bit as the leftmost
        // pixel.
        const bool set = glyph[y] & (0x80 >> x);
        // In mode 13h one byte is one pixel. The cell at row 3, column 5 starts at 24 * 320 + 40 =
        // 7720.
        if (screen()[(8 * row + y) * 320 + 8 * column + x] != (set ? colour : 0)) return false;
      }
    }
    return true;
  }
  // AH = 2 takes the row in DH and the column in DL; BX = 0 selects page 0.
  void set_cursor(int row, int column) { call(m, 0x10, 0x0200, 0, 0, Registers::pair(row, column)); }
};

TEST_F(BiosTest, ModeThirteenLoadsItsRegistersTheDefaultPaletteAndClearsMemory) {
  // A stray byte and a changed colour, so that clearing memory and loading the palette have
  // something to undo.
  m.vga().set_plane_byte(3, 0x1234, 0x77);
  m.vga().set_dac_entry(1, 5, 6, 7);
  call(m, 0x10, 0x0013);
  EXPECT_EQ(m.bios().video_mode(), 0x13);
  EXPECT_FALSE(m.vga().text_mode());
  EXPECT_EQ(m.vga().sequencer(4), 0x0E);  // chain-4
  EXPECT_EQ(m.vga().plane_byte(3, 0x1234), 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(m.vga().dac_entry(i), pc::default_palette()[i]) << "entry " << i;
  // AH returns the number of columns, 0x28 = 40, and AL the current mode.
  EXPECT_EQ(call(m, 0x10, 0x0F00).ax, 0x2813);  // 40 columns, mode 13h
}

TEST_F(BiosTest, ModeSetWithBitSevenKeepsVideoMemory) {
  call(m, 0x10, 0x0013);
  screen()[100] = 9;
  set_cursor(4, 7);
  // 0x93 is mode 13h with bit 7 set. Memory stays, but the cursor set to (4, 7) must still go back
  // to the top left.
  call(m, 0x10, 0x0093);
  EXPECT_EQ(screen()[100], 9);
  EXPECT_EQ(m.bios().cursor_row(), 0);
  call(m, 0x10, 0x0013);
  EXPECT_EQ(screen()[100], 0);
}

TEST_F(BiosTest, TextModeSetFillsTheScreenWithBlanksUnlessBitSeven) {
  call(m, 0x10, 0x0013);
  call(m, 0x10, 0x0003);
  EXPECT_TRUE(m.vga().text_mode());
  EXPECT_EQ(m.bios().text_char(24, 79), ' ');
  EXPECT_EQ(m.bios().text_attribute(24, 79), 0x07);
  call(m, 0x10, 0x0941, 0x001E, 1);  // 'A' yellow on blue at 0,0
  call(m, 0x10, 0x0083);
  EXPECT_EQ(m.bios().text_char(0, 0), 'A');
  EXPECT_EQ(m.bios().text_attribute(0, 0), 0x1E);
}

TEST_F(BiosTest, WriteCharacterPaintsTheWholeCellInModeThirteen) {
  call(m, 0x10, 0x0013);
  // With each pixel at 0x55, a service that drew just the set bits of the glyph would leave 0x55
  // in the gaps and fail cell_shows.
  std::memset(screen(), 0x55, 64000);
  const int row = 3, column = 5;
  // The characters are drawn over one another in the same cell. The blank comes last, so it has to
  // erase what was there.
  for (const std::uint8_t ch : {std::uint8_t{'A'}, std::uint8_t{0x7F}, std::uint8_t{' '}}) {
    set_cursor(row, column);
    call(m, 0x10, static_cast<std::uint16_t>(0x0900 | ch), 0x000E, 1);
    EXPECT_TRUE(cell_shows(row, column, ch, 14)) << int(ch);
    EXPECT_EQ(m.bios().cursor_row(), row);
    EXPECT_EQ(m.bios().cursor_column(), column);
  }
  // The neighbouring pixels are untouched.
  for (int y = 8 * row - 1; y <= 8 * row + 8; ++y) {
    EXPECT_EQ(screen()[y * 320 + 8 * column - 1], 0x55);
    EXPECT_EQ(screen()[y * 320 + 8 * column + 8], 0x55);
  }
  EXPECT_EQ(screen()[(8 * row - 1) * 320 + 8 * column], 0x55);
  EXPECT_EQ(screen()[(8 * row + 8) * 320 + 8 * column], 0x55);
}

TEST_F(BiosTest, WriteCharacterRepeatsCxTimesAndIgnoresPageOneInModeThirteen) {
  call(m, 0x10, 0x0013);
  set_cursor(0, 38);
  call(m, 0x10, 0x0948, 0x0004, 3);  // three copies: columns 38, 39, then row 1 column 0
  EXPECT_TRUE(cell_shows(0, 38, 'H', 4));
  EXPECT_TRUE(cell_shows(0, 39, 'H', 4));
  EXPECT_TRUE(cell_shows(1, 0, 'H', 4));
  EXPECT_TRUE(cell_shows(1, 1, ' ', 0));
  // The snapshot takes the whole 64 KB window, not just the 64000 visible bytes, so a write beyond
  // the screen is noticed as well.
  std::vector<std::uint8_t> before(screen(), screen() + 65536);
  // BH = 1 selects page 1, for the cursor here and for the character in the next call. Neither
  // call may change a byte of memory.
  call(m, 0x10, 0x0200, 0x0100, 0, 0);
  call(m, 0x10, 0x0948, 0x0104, 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen()));
}

TEST_F(BiosTest, WriteCharacterInTextModeSetsCharacterAndAttributeWithoutMovingTheCursor) {
  // Two cells before the right edge of an 80-column line, so the third copy has to continue at the
  // start of row 11.
  set_cursor(10, 78);
  call(m, 0x10, 0x09CD, 0x0017, 3);
  EXPECT_EQ(m.bios().text_char(10, 78), 0xCD);
  EXPECT_EQ(m.bios().text_char(10, 79), 0xCD);
  EXPECT_EQ(m.bios().text_char(11, 0), 0xCD);
  EXPECT_EQ(m.bios().text_attribute(11, 0), 0x17);
  EXPECT_EQ(m.bios().text_char(11, 1), ' ');
  const Registers r = call(m, 0x10, 0x0300);
  // DH = 0x0A is row 10 and DL = 0x4E is column 78, the position from before the write.
  EXPECT_EQ(r.dx, 0x0A4E);
}

TEST_F(BiosTest, TeletypeHandlesControlCharactersWrapsAndScrolls) {
  set_cursor(24, 78);
  call(m, 0x10, 0x0E41);
  call(m, 0x10, 0x0E42);  // column 79, then wraps: the screen scrolls
  EXPECT_EQ(m.bios().cursor_row(), 24);
  EXPECT_EQ(m.bios().cursor_column(), 0);
  // Written on row 24, both letters are now one row higher, which shows the scroll; the new bottom
  // row is blank.
  EXPECT_EQ(m.bios().text_char(23, 78), 'A');
  EXPECT_EQ(m.bios().text_char(23, 79), 'B');
  EXPECT_EQ(m.bios().text_char(24, 79), ' ');
  EXPECT_EQ(m.bios().text_attribute(24, 79), 0x07);
  call(m, 0x10, 0x0E43);
  // Backspace moves the cursor and erases nothing itself: C went to column 0, the cursor returns
  // there from column 1, and D replaces it.
  call(m, 0x10, 0x0E08);  // backspace
  call(m, 0x10, 0x0E44);
  EXPECT_EQ(m.bios().text_char(24, 0), 'D');
  call(m, 0x10, 0x0E0D);
  EXPECT_EQ(m.bios().cursor_column(), 0);
  call(m, 0x10, 0x0E07);  // bell: nothing written
  EXPECT_EQ(m.bios().cursor_column(), 0);
}

TEST_F(BiosTest, TeletypeInModeThirteenDrawsInColourBlWrapsAtFortyAndScrolls) {
  call(m, 0x10, 0x0013);
  set_cursor(24, 39);
  call(m, 0x10, 0x0E41, 0x000C);  // 'A' in colour 12 at the last cell: wraps, scrolls by 8 lines
  EXPECT_EQ(m.bios().cursor_row(), 24);
  EXPECT_EQ(m.bios().cursor_column(), 0);
  EXPECT_TRUE(cell_shows(23, 39, 'A', 12));
  EXPECT_TRUE(cell_shows(24, 39, ' ', 0));
}

struct PalettePageCase {
  bool has_vga;
  // With a VGA the service answers in BX. Without one BX must come back unchanged, which the test
  // recognises by the 0xFFFF it passes in.
  std::uint16_t expected_bx;
};

class ColourPageStateTest : public ::testing::TestWithParam<PalettePageCase> {};

TEST_P(ColourPageStateTest, ChangesBxOnlyWithAVga) {
  pc::MachineConfig config;
  config.has_vga = GetParam().has_vga;
  pc::Machine m(config);
  pc::MachineScope scope(m);
  EXPECT_EQ(call(m, 0x10, 0x101A, 0xFFFF).bx, GetParam().expected_bx);
}

INSTANTIATE_TEST_SUITE_P(Adapters, ColourPageStateTest,
                         ::testing::Values(PalettePageCase{true, 0x0000}, PalettePageCase{false, 0xFFFF}),
                         [](const auto& info) { return info.param.has_vga ? "WithVga" : "WithoutVga"; });

TEST(BiosClockTest, RealTimeClockServicesAnswerInBcd) {
  pc::MachineConfig config;
  // Two seconds before midnight on the last day of a century year group, so one step changes the
  // seconds, the day, the month, the year and the century digits together.
  config.rtc_start = {1999, 12, 31, 23, 59, 58};
  pc::Machine m(config);
  pc::MachineScope scope(m);
  Registers r = call(m, 0x1A, 0x0200);
  // The digits are read straight from the hexadecimal value: CH = 0x23 is hour 23, CL = 0x59
  // minute 59, and DH holds the seconds.
  EXPECT_EQ(r.cx, 0x2359);
  EXPECT_EQ(r.dx, 0x5800);
  EXPECT_FALSE(r.carry);
  r = call(m, 0x1A, 0x0400);
  EXPECT_EQ(r.cx, 0x1999);
  EXPECT_EQ(r.dx, 0x1231);
  // Three seconds after 23:59:58 the clock stands at 00:00:01, so hours and minutes read as zero
  // below.
  m.advance_to(3 * pc::kNanosPerSecond);
  r = call(m, 0x1A, 0x0400);
  EXPECT_EQ(r.cx, 0x2000);
  EXPECT_EQ(r.dx, 0x0101);
  EXPECT_EQ(call(m, 0x1A, 0x0200).cx, 0x0000);
}

TEST(BiosClockTest, PowerOnTakesTheTimeOfDayFromTheBatteryClock) {
  pc::MachineConfig config;
  config.rtc_start = {1995, 6, 1, 12, 0, 0};
  pc::Machine m(config);
  pc::MachineScope scope(m);
  // 43200 s of 1193182/65536 ticks: 786521.3, so tick 786522 is the first at or after noon.
  EXPECT_EQ(m.bios().tick_count(), 786522u);
  const Registers r = call(m, 0x1A, 0x0000);
  // CX holds the high word and DX the low word: 786522 is 0xC005A, so CX = 0x000C and DX = 0x005A.
  EXPECT_EQ((std::uint32_t{r.cx} << 16) | r.dx, 786522u);
  EXPECT_EQ(r.al(), 0);
}

TEST(BiosClockTest, TheTickHandlerCountsIrqZeroAndWrapsAtMidnight) {
  pc::Machine m;
  pc::MachineScope scope(m);
  EXPECT_EQ(m.cpu().vector(0x08), &pc::Bios::timer_tick_handler);
  const std::uint32_t start = m.bios().tick_count();
  dos::delay(10 * 1000);
  // 10 s at 1193182 / 65536 Hz: 182 interrupts.
  EXPECT_EQ(m.bios().tick_count() - start, 182u);
  // No bit may stay set, since an interrupt left in service would block further ticks.
  EXPECT_EQ(m.pic().in_service_bits(), 0);

  m.bios().set_tick_count(pc::Bios::kTicksPerDay - 1);
  // A tick lasts about 55 ms, so 60 ms contain at least one and carry the count past the last tick
  // of the day.
  dos::delay(60);
  EXPECT_LT(m.bios().tick_count(), 5u);
  const Registers r = call(m, 0x1A, 0x0000);
  // AL reports that midnight has passed since the last reading.
  EXPECT_EQ(r.al(), 1);
  EXPECT_EQ(call(m, 0x1A, 0x0000).al(), 0);  // reading clears the flag
}

TEST_F(BiosTest, CtrlBreakEndsAKeyWaitWithAZeroKeystrokeAndReachesDosAfterwards) {
  static int breaks = 0;
  // The handler is a plain function pointer without captures, so the counter has to be static. It
  // is set back here because a repeated run of the test would keep the old count.
  breaks = 0;
  dos::setvect(0x23, [] { ++breaks; });
  m.press_key(pc::PcKey::kA, {});
  m.press_key(pc::PcKey::kB, {});
  const auto source = m.scheduler().add_source([&] { m.press_key(pc::PcKey::kPause, pc::Modifiers{.ctrl = true}); });
  // The break is scheduled for later, so that it arrives while the third read below is already
  // waiting on an empty buffer.
  m.scheduler().schedule(source, 40 * pc::kNanosPerMilli);
  // AH is the scan code and AL the character: 0x1E and 0x61 for a. Both keys were buffered before
  // the break, so they are still delivered.
  EXPECT_EQ(call(m, 0x16, 0x0000).ax, 0x1E61) << "a";
  EXPECT_EQ(call(m, 0x16, 0x0000).ax, 0x3062) << "b";
  // The buffer is empty: the wait ends at the break with AX = 0.
  EXPECT_EQ(call(m, 0x16, 0x0000).ax, 0x0000);
  EXPECT_GE(m.now(), 40 * pc::kNanosPerMilli);
  EXPECT_LT(m.now(), 41 * pc::kNanosPerMilli);
  EXPECT_EQ(breaks, 0) << "the BIOS itself runs no break handler";
  // DOS takes the break at its next console call.
  EXPECT_EQ(dos::kbhit(), 0);
  EXPECT_EQ(breaks, 1);
}

TEST_F(BiosTest, CtrlBreakEmptiesTheKeyBufferAndDosInputSkipsItsZeroKeystroke) {
  static int breaks = 0;
  breaks = 0;
  dos::setvect(0x23, [] { ++breaks; });
  m.press_key(pc::PcKey::kA, {});
  m.press_key(pc::PcKey::kPause, pc::Modifiers{.ctrl = true});
  // Of the two keystrokes one is left: the break has thrown a away and put its zero keystroke in
  // the buffer.
  ASSERT_EQ(m.keyboard().size(), 1u);
  EXPECT_EQ(call(m, 0x16, 0x0100).ax, 0x0000);
  // Function 1 looks at the buffer without removing anything, so this second call still finds the
  // keystroke. A clear zero flag means that one is there.
  EXPECT_FALSE(call(m, 0x16, 0x0100).zero) << "the zero keystroke waits for the BIOS";
  // DOS: the break is taken, and the zero keystroke is no key.
  EXPECT_EQ(dos::kbhit(), 0);
  EXPECT_EQ(breaks, 1);
  EXPECT_EQ(m.keyboard().size(), 0u);
  m.press_key(pc::PcKey::kPause, pc::Modifiers{.ctrl = true});
  m.press_key(pc::PcKey::kZ, {});
  // The zero keystroke lies before z in the buffer. getch takes the break, passes over that
  // keystroke and returns the first real key.
  EXPECT_EQ(dos::getch(), 'z');
  EXPECT_EQ(breaks, 2);
}

}  // namespace
