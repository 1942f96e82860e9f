// The PC's BIOS: video services (int 10h), keyboard services (int 16h), the
// real-time clock services (int 1Ah), the timer tick handler at vector 08h
// that advances the time of day in the BIOS data area, and the keyboard
// interrupt's handler at vector 09h, which holds the pause.
#pragma once

#include <array>
#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Machine;

class Bios {
 public:
  // Ticks per day of the BIOS time of day (18.2 Hz): 1800B0h.
  static constexpr std::uint32_t kTicksPerDay = 0x1800B0;

  explicit Bios(Machine& machine);

  // Power-on self test: vector 08h gets the tick handler and 09h the
  // keyboard handler, the time of day is set from the battery clock, the
  // display is put in text mode 3.
  void power_on();

  void int10(Registers& regs);  // video
  void int16(Registers& regs);  // keyboard
  void int1a(Registers& regs);  // real-time clock

  // The tick handler installed at vector 08h.
  static void timer_tick_handler();
  // The keyboard handler installed at vector 09h (IRQ 1). Keystrokes enter
  // the buffer as keys are pressed (Machine::press_key); the interrupt is
  // raised for the Pause key, which has set the pause flag: the handler
  // sends its EOI and waits, interrupts enabled, until the next key press
  // ends the pause (Machine::wait_while_paused), then returns to the
  // interrupted program.
  static void keyboard_interrupt_handler();

  // BIOS data area: time of day in ticks since midnight, and the flag set
  // when it passes midnight (DOS advances the date when it reads it).
  std::uint32_t tick_count() const { return tick_count_; }
  void set_tick_count(std::uint32_t ticks) { tick_count_ = ticks % kTicksPerDay; }
  bool take_midnight_flag();

  // The time of day's conversions: a tick count to whole hundredths of a
  // second since midnight (rounded down), and hundredths to the smallest tick
  // count whose time is not earlier (so a time set in whole seconds reads
  // back with the same seconds). A tick lasts 65536 / 1193182 s.
  static std::uint32_t centiseconds_from_ticks(std::uint32_t ticks);
  static std::uint32_t ticks_from_centiseconds(std::uint32_t centiseconds);

  // Current BIOS video mode and the text cursor of page 0.
  int video_mode() const { return video_mode_; }
  int cursor_row() const { return cursor_row_[0]; }
  int cursor_column() const { return cursor_column_[0]; }

  // Teletype output (int 10h function 0Eh) of one character at the cursor:
  // BEL, BS, CR and LF are acted on; the screen scrolls at the bottom.
  void teletype(std::uint8_t ch, std::uint8_t graphics_colour = 15);

  // The text screen of mode 3 as rows of code page 437 characters.
  std::uint8_t text_char(int row, int column) const;
  std::uint8_t text_attribute(int row, int column) const;

 private:
  static constexpr int kPages = 8;  // text pages of mode 3; mode 13h has page 0 only

  void set_mode(std::uint8_t al);
  void load_palette(int mode);
  int columns() const { return video_mode_ == 0x13 ? 40 : 80; }
  // Function 09h (and 0Ah without changing the attribute): `count` copies
  // from the cursor of `page` onwards, the cursor staying where it is.
  void write_char_attribute(std::uint8_t ch, std::uint8_t attribute, std::uint16_t count, int page,
                            bool keep_attribute);
  void put_text_cell(int page, int row, int column, std::uint8_t ch, std::uint8_t attribute,
                     bool keep_attribute);
  void paint_graphics_cell(int row, int column, std::uint8_t ch, std::uint8_t colour);
  void scroll_up();
  void tick();
  void keyboard_status(Registers& regs);

  Machine& machine_;
  int video_mode_ = 3;
  std::array<int, kPages> cursor_row_{};  // per display page
  std::array<int, kPages> cursor_column_{};
  std::uint32_t tick_count_ = 0;
  bool midnight_ = false;
};

}  // namespace pc
