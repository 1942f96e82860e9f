// The PC's BIOS: video services (int 10h), keyboard services (int 16h), the
// real-time clock services (int 1Ah), and the timer tick handler at vector
// 08h that advances the time of day in the BIOS data area.
#pragma once

#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Machine;

class Bios {
 public:
  // Ticks per day of the BIOS time of day (18.2 Hz): 1800B0h.
  static constexpr std::uint32_t kTicksPerDay = 0x1800B0;

  explicit Bios(Machine& machine);

  // Power-on self test: vector 08h gets the tick handler, the time of day is
  // set from the battery clock, the display is put in text mode 3.
  void power_on();

  void int10(Registers& regs);  // video
  void int16(Registers& regs);  // keyboard
  void int1a(Registers& regs);  // real-time clock

  // The tick handler installed at vector 08h.
  static void timer_tick_handler();

  // BIOS data area: time of day in ticks since midnight, and the flag set
  // when it passes midnight (DOS advances the date when it reads it).
  std::uint32_t tick_count() const { return tick_count_; }
  void set_tick_count(std::uint32_t ticks) { tick_count_ = ticks % kTicksPerDay; }
  bool take_midnight_flag();

  // Current BIOS video mode and the text cursor of page 0.
  int video_mode() const { return video_mode_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  // Teletype output (int 10h function 0Eh) of one character at the cursor:
  // BEL, BS, CR and LF are acted on; the screen scrolls at the bottom.
  void teletype(std::uint8_t ch, std::uint8_t graphics_colour = 15);

  // The text screen of mode 3 as rows of code page 437 characters.
  std::uint8_t text_char(int row, int column) const;
  std::uint8_t text_attribute(int row, int column) const;

 private:
  void set_mode(std::uint8_t al);
  void write_char_attribute(std::uint8_t ch, std::uint8_t attribute, std::uint16_t count);
  void scroll_up();
  void tick();

  Machine& machine_;
  int video_mode_ = 3;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  std::uint32_t tick_count_ = 0;
  bool midnight_ = false;
};

}  // namespace pc
