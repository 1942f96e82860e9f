// The PC's BIOS.
//
// int 10h, video:
//   00h set mode AL (03h 80x25 text, 13h 320x200x256; bit 7 keeps video
//       memory). Other modes are not provided and leave everything as it is.
//   02h set cursor (BH page, DH row, DL column), 03h read cursor (also CX =
//       the cursor shape 0607h), 09h write character AL with attribute (text)
//       or colour (mode 13h) BL, CX times, from the cursor, the cursor not
//       moving; 0Ah the same keeping the attributes; 0Eh teletype; 0Fh get mode
//       (AL mode, AH columns, BH page 0).
//   Only with a VGA: AX=1010h set DAC entry BX (DH red, CH green, CL blue),
//       AX=1015h read it, AX=101Ah read the colour page state (BL paging
//       mode 0, BH colour page 0), AX=1A00h display combination (AL=1Ah,
//       BL=08h colour VGA). Without one these leave the registers unchanged.
//   Text mode has eight pages of 4 KiB; page 0 is the one displayed and the
//   one teletype writes. Mode 13h has page 0 only: writes to another page
//   are ignored, as there is no memory behind it.
// int 16h, keyboard: 00h/10h wait for a key (AH scan, AL character),
//   01h/11h key status (zero flag clear and AX the key when one waits, else
//   zero flag set and AX 0), 02h/12h shift flags in AL (the byte at
//   0040:0017; the pause flag is in the next byte, which int 16h does not
//   report: Keyboard::paused).
// int 09h, the keyboard interrupt: the pause of the Pause key.
// int 1Ah, clocks: 00h/01h read and set the tick count (CX:DX; AL the
//   midnight flag, which reading clears), 02h/03h read and set the RTC time,
//   04h/05h read and set the RTC date, all BCD.
#include "pc/bios.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "pc/machine.h"
#include "pc/rom_data.h"

namespace pc {

namespace {

constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;
constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr std::uint16_t kTextPageBytes = 0x1000;
constexpr std::uint32_t kTextBufferBytes = 0x8000;  // B800:0000-7FFF
constexpr std::uint8_t kBlankAttribute = 0x07;     // light grey on black

std::uint8_t to_bcd(int v) { return static_cast<std::uint8_t>((v / 10 % 10) << 4 | v % 10); }
int from_bcd(std::uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// The 64 colours of the EGA palette (rgbRGB: bits 2-0 two thirds of red,
// green, blue, bits 5-3 one third) and the entries of it that are the 16
// text colours.
std::array<std::uint8_t, 3> ega_colour(int i) {
  auto level = [i](int high_bit, int low_bit) {
    return static_cast<std::uint8_t>(42 * ((i >> high_bit) & 1) + 21 * ((i >> low_bit) & 1));
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}
constexpr std::array<int, 16> kTextPaletteRegisters = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                       0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace

Bios::Bios(Machine& machine) : machine_(machine) {}

void Bios::power_on() {
  machine_.cpu().set_vector(0x08, &Bios::timer_tick_handler);
  machine_.cpu().set_vector(0x09, &Bios::keyboard_interrupt_handler);
  const DateTime dt = machine_.rtc().read(machine_.now());
  const auto seconds = static_cast<std::uint32_t>(dt.hour * 3600 + dt.minute * 60 + dt.second);
  set_tick_count(ticks_from_centiseconds(seconds * 100));
  midnight_ = false;
  set_mode(0x03);
}

// ---- Time of day ----

std::uint32_t Bios::centiseconds_from_ticks(std::uint32_t ticks) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) * 65536 * 100 / kPitClockHz);
}

std::uint32_t Bios::ticks_from_centiseconds(std::uint32_t centiseconds) {
  const std::uint64_t scaled = static_cast<std::uint64_t>(centiseconds) * kPitClockHz;
  const auto ticks = static_cast<std::uint32_t>((scaled + 65536 * 100 - 1) / (65536 * 100));
  return std::min(ticks, kTicksPerDay - 1);
}

bool Bios::take_midnight_flag() { return std::exchange(midnight_, false); }

void Bios::tick() {
  if (++tick_count_ >= kTicksPerDay) {
    tick_count_ = 0;
    midnight_ = true;
  }
}

// Runs as the handler of IRQ 0 (interrupts disabled): one tick of the time
// of day, the user timer hook at 1Ch if a program set one, then the EOI.
void Bios::timer_tick_handler() {
  Machine& m = current_machine();
  m.bios().tick();
  if (const InterruptHandler hook = m.cpu().vector(0x1C)) hook();
  m.out(0x20, 0x20);
}

// Runs as the handler of IRQ 1 (interrupts disabled). The EOI comes first,
// as the BIOS sends it before its pause loop: the loop runs with interrupts
// enabled, and the key press that ends it is another keyboard interrupt.
void Bios::keyboard_interrupt_handler() {
  Machine& m = current_machine();
  m.out(0x20, 0x20);
  m.wait_while_paused();
}

// ---- Video ----

void Bios::set_mode(std::uint8_t al) {
  const int mode = al & 0x7F;
  const bool keep_memory = (al & 0x80) != 0;
  if (mode != 0x03 && !(mode == 0x13 && machine_.config().has_vga)) return;
  Vga& vga = machine_.vga();
  vga.load_mode_registers(mode);
  if (!keep_memory) {
    if (mode == 0x13) {
      vga.clear_memory();
    } else {
      // Text memory is cleared to blanks; plane 2 keeps the adapter's font.
      for (std::uint32_t offset = 0; offset < kTextBufferBytes; offset += 2) {
        vga.write_text(static_cast<std::uint16_t>(offset), ' ');
        vga.write_text(static_cast<std::uint16_t>(offset + 1), kBlankAttribute);
      }
    }
  }
  load_palette(mode);
  video_mode_ = mode;
  cursor_row_.fill(0);
  cursor_column_.fill(0);
}

// The standard default palette in all 256 DAC entries. In text mode each of
// the 16 text colours must show as it should whichever DAC entry the
// attribute controller's palette register selects for it (entries 0-15 on
// this adapter, the EGA-style 0-5, 14h, 7, 38h-3Fh on others): those entries
// get the text colours.
void Bios::load_palette(int mode) {
  Vga& vga = machine_.vga();
  const auto& palette = default_palette();
  for (int i = 0; i < 256; ++i) {
    const auto& c = palette[static_cast<std::size_t>(i)];
    vga.set_dac_entry(i, c[0], c[1], c[2]);
  }
  if (mode != 0x03) return;
  bool registers_set = false;
  for (int i = 0; i < 16; ++i) registers_set = registers_set || vga.attribute(i) != 0;
  if (!registers_set) return;
  for (int i = 0; i < 16; ++i) {
    const auto c = ega_colour(kTextPaletteRegisters[static_cast<std::size_t>(i)]);
    vga.set_dac_entry(vga.attribute(i) & 0x3F, c[0], c[1], c[2]);
  }
}

void Bios::put_text_cell(int page, int row, int column, std::uint8_t ch, std::uint8_t attribute,
                         bool keep_attribute) {
  const auto offset = static_cast<std::uint16_t>(page * kTextPageBytes + (row * kTextColumns + column) * 2);
  Vga& vga = machine_.vga();
  vga.write_text(offset, ch);
  if (!keep_attribute) vga.write_text(static_cast<std::uint16_t>(offset + 1), attribute);
}

void Bios::paint_graphics_cell(int row, int column, std::uint8_t ch, std::uint8_t colour) {
  const Glyph& glyph = font8x8()[ch];
  std::uint8_t* screen = machine_.vga().linear_view();
  for (int y = 0; y < 8; ++y) {
    std::uint8_t* line = screen + (row * 8 + y) * kGraphicsWidth + column * 8;
    for (int x = 0; x < 8; ++x) line[x] = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) ? colour : 0;
  }
}

void Bios::write_char_attribute(std::uint8_t ch, std::uint8_t attribute, std::uint16_t count, int page,
                                bool keep_attribute) {
  if (page < 0 || page >= kPages) return;
  const bool graphics = video_mode_ == 0x13;
  if (graphics && page != 0) return;
  const int cols = columns();
  int row = cursor_row_[static_cast<std::size_t>(page)];
  int column = cursor_column_[static_cast<std::size_t>(page)];
  // The copies run on along the row and onto the next ones; they stop at
  // the end of the screen.
  for (std::uint16_t i = 0; i < count && row < kTextRows; ++i) {
    if (graphics) {
      paint_graphics_cell(row, column, ch, attribute);
    } else {
      put_text_cell(page, row, column, ch, attribute, keep_attribute);
    }
    if (++column == cols) {
      column = 0;
      ++row;
    }
  }
}

void Bios::scroll_up() {
  if (video_mode_ == 0x13) {
    std::uint8_t* screen = machine_.vga().linear_view();
    const int band = 8 * kGraphicsWidth;
    std::memmove(screen, screen + band, static_cast<std::size_t>(kGraphicsWidth * kGraphicsHeight - band));
    std::memset(screen + kGraphicsWidth * kGraphicsHeight - band, 0, static_cast<std::size_t>(band));
    return;
  }
  Vga& vga = machine_.vga();
  constexpr int kRowBytes = kTextColumns * 2;
  for (int offset = 0; offset < (kTextRows - 1) * kRowBytes; ++offset) {
    vga.write_text(static_cast<std::uint16_t>(offset), vga.read_text(static_cast<std::uint16_t>(offset + kRowBytes)));
  }
  for (int column = 0; column < kTextColumns; ++column) put_text_cell(0, kTextRows - 1, column, ' ', kBlankAttribute, false);
}

void Bios::teletype(std::uint8_t ch, std::uint8_t graphics_colour) {
  int& row = cursor_row_[0];
  int& column = cursor_column_[0];
  const int cols = columns();
  auto line_feed = [&] {
    if (row + 1 < kTextRows) {
      ++row;
    } else {
      scroll_up();
    }
  };
  switch (ch) {
    case 0x07:  // BEL: the beep is not sounded
      return;
    case 0x08:
      if (column > 0) --column;
      return;
    case 0x0D:
      column = 0;
      return;
    case 0x0A:
      line_feed();
      return;
    default:
      break;
  }
  if (video_mode_ == 0x13) {
    paint_graphics_cell(row, column, ch, graphics_colour);
  } else {
    put_text_cell(0, row, column, ch, 0, true);
  }
  if (++column == cols) {
    column = 0;
    line_feed();
  }
}

std::uint8_t Bios::text_char(int row, int column) const {
  return machine_.vga().read_text(static_cast<std::uint16_t>((row * kTextColumns + column) * 2));
}

std::uint8_t Bios::text_attribute(int row, int column) const {
  return machine_.vga().read_text(static_cast<std::uint16_t>((row * kTextColumns + column) * 2 + 1));
}

void Bios::int10(Registers& regs) {
  const bool vga_present = machine_.config().has_vga;
  switch (regs.ah()) {
    case 0x00:
      set_mode(regs.al());
      break;
    case 0x02: {
      const int page = regs.bh();
      if (page < kPages) {
        cursor_row_[static_cast<std::size_t>(page)] = regs.dh();
        cursor_column_[static_cast<std::size_t>(page)] = regs.dl();
      }
      break;
    }
    case 0x03: {
      const int page = regs.bh();
      if (page < kPages) {
        regs.dx = Registers::pair(static_cast<std::uint8_t>(cursor_row_[static_cast<std::size_t>(page)]),
                                  static_cast<std::uint8_t>(cursor_column_[static_cast<std::size_t>(page)]));
        regs.cx = 0x0607;
      }
      break;
    }
    case 0x09:
    case 0x0A:
      write_char_attribute(regs.al(), regs.bl(), regs.cx, regs.bh(), regs.ah() == 0x0A && video_mode_ != 0x13);
      break;
    case 0x0E:
      teletype(regs.al(), regs.bl());
      break;
    case 0x0F:
      regs.ax = Registers::pair(static_cast<std::uint8_t>(columns()), static_cast<std::uint8_t>(video_mode_));
      regs.bx = static_cast<std::uint16_t>(regs.bx & 0x00FF);  // BH: active page 0
      break;
    case 0x10:
      if (!vga_present) break;
      if (regs.al() == 0x10) {
        machine_.vga().set_dac_entry(regs.bx & 0xFF, regs.dh() & 0x3F, regs.ch() & 0x3F, regs.cl() & 0x3F);
      } else if (regs.al() == 0x15) {
        const auto c = machine_.vga().dac_entry(regs.bx & 0xFF);
        regs.dx = Registers::pair(c[0], regs.dl());
        regs.cx = Registers::pair(c[1], c[2]);
      } else if (regs.al() == 0x1A) {
        regs.bx = 0x0000;  // BL paging mode 0 (four pages of 64), BH colour page 0
      }
      break;
    case 0x1A:
      if (vga_present && regs.al() == 0x00) {
        regs.ax = Registers::pair(regs.ah(), 0x1A);
        regs.bx = 0x0008;  // active display: VGA with colour monitor; no second display
      }
      break;
    default:
      break;
  }
}

// ---- Keyboard ----

void Bios::keyboard_status(Registers& regs) {
  const std::optional<KeyStroke> key = machine_.keyboard().peek();
  regs.zero = !key;
  regs.ax = key ? Registers::pair(key->scan, key->ascii) : 0;
  // Keys arrive only through scheduled events, so the answer holds until the
  // next one: a loop of status polls may skip to it.
  const std::uint32_t answer = key ? 0x10000u | regs.ax : 0u;
  machine_.poll(PollSource::kKeyboardStatus, answer, kNever, kServiceCallCost);
}

void Bios::int16(Registers& regs) {
  Keyboard& keyboard = machine_.keyboard();
  switch (regs.ah()) {
    case 0x00:
    case 0x10: {
      while (!keyboard.peek()) machine_.wait_for_interrupt();
      const KeyStroke key = *keyboard.pop();
      regs.ax = Registers::pair(key.scan, key.ascii);
      break;
    }
    case 0x01:
    case 0x11:
      keyboard_status(regs);
      break;
    case 0x02:
    case 0x12: {
      const Modifiers& mods = keyboard.modifiers();
      const int flags = (mods.shift ? 0x02 : 0) | (mods.ctrl ? 0x04 : 0) | (mods.alt ? 0x08 : 0) |
                        (mods.num_lock ? 0x20 : 0) | (mods.caps_lock ? 0x40 : 0);
      regs.ax = Registers::pair(regs.ah(), static_cast<std::uint8_t>(flags));
      break;
    }
    default:
      break;
  }
}

// ---- Clocks ----

void Bios::int1a(Registers& regs) {
  Rtc& rtc = machine_.rtc();
  const Nanos now = machine_.now();
  regs.carry = false;
  switch (regs.ah()) {
    case 0x00:
      regs.cx = static_cast<std::uint16_t>(tick_count_ >> 16);
      regs.dx = static_cast<std::uint16_t>(tick_count_ & 0xFFFF);
      regs.ax = Registers::pair(regs.ah(), take_midnight_flag() ? 1 : 0);
      break;
    case 0x01:
      set_tick_count(static_cast<std::uint32_t>(regs.cx) << 16 | regs.dx);
      midnight_ = false;
      break;
    case 0x02: {
      const DateTime dt = rtc.read(now);
      regs.cx = Registers::pair(to_bcd(dt.hour), to_bcd(dt.minute));
      regs.dx = Registers::pair(to_bcd(dt.second), 0);  // DL: no daylight saving
      break;
    }
    case 0x03: {
      DateTime dt = rtc.read(now);
      dt.hour = from_bcd(regs.ch());
      dt.minute = from_bcd(regs.cl());
      dt.second = from_bcd(regs.dh());
      if (dt.hour < 24 && dt.minute < 60 && dt.second < 60) {
        rtc.set(now, dt);
      } else {
        regs.carry = true;
      }
      break;
    }
    case 0x04: {
      const DateTime dt = rtc.read(now);
      regs.cx = Registers::pair(to_bcd(dt.year / 100), to_bcd(dt.year % 100));
      regs.dx = Registers::pair(to_bcd(dt.month), to_bcd(dt.day));
      break;
    }
    case 0x05: {
      DateTime dt = rtc.read(now);
      const int year = from_bcd(regs.ch()) * 100 + from_bcd(regs.cl());
      const int month = from_bcd(regs.dh());
      const int day = from_bcd(regs.dl());
      DateTime check{year, month, day, 0, 0, 0};
      if (month >= 1 && month <= 12 && day >= 1 &&
          civil_from_seconds(seconds_from_civil(check)) == check) {
        dt.year = year;
        dt.month = month;
        dt.day = day;
        rtc.set(now, dt);
      } else {
        regs.carry = true;
      }
      break;
    }
    default:
      regs.carry = true;
      break;
  }
}

}  // namespace pc
