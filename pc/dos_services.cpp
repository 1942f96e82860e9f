// DOS as the program sees it.
//
// int 21h functions provided:
//   00h terminate (code 0), 4Ch terminate with code AL;
//   02h write DL to the console; 06h write DL, or with DL=FFh read a key
//       without waiting (zero flag set when there is none); 07h wait for a
//       key, 08h the same checking for a control break; 0Bh input status
//       (AL FFh when a key waits); a function or cursor key reads as 0 and
//       then its scan code;
//   2Ah get date (CX year, DH month, DL day, AL weekday 0 = Sunday),
//   2Bh set date, 2Ch get time (CH hours, CL minutes, DH seconds, DL
//       hundredths), 2Dh set time (AL 00h done, FFh invalid);
//   30h version (6.22).
// Functions that take or return a far pointer (09h print string, 25h set
// vector, 35h get vector) cannot be reached through int86, which carries no
// segment registers: the runtime's setvect and getvect are the program's
// path to the vector table, and its console functions print strings.
//
// The DOS time of day is the BIOS tick count; it advances only when the
// handler at vector 08h calls the BIOS, so a program that takes over that
// vector stops the DOS clock until it gives it back.
#include "pc/dos_services.h"

#include <utility>

#include "pc/bios.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2099;
constexpr std::uint8_t kConsoleColour = 7;  // DOS writes through int 10h 0Eh with BL = 07h

bool valid_date(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) return false;
  const DateTime check{year, month, day, 0, 0, 0};
  return civil_from_seconds(seconds_from_civil(check)) == check;
}

}  // namespace

DosServices::DosServices(Machine& machine) : machine_(machine), files_(machine.config().directory) {}

DosServices::~DosServices() = default;

void DosServices::power_on() {
  machine_.cpu().set_vector(0x23, &DosServices::default_break_handler);
  const DateTime dt = machine_.rtc().read(machine_.now());
  date_year_ = dt.year;
  date_month_ = dt.month;
  date_day_ = dt.day;
}

// ---- Date and time ----

void DosServices::roll_date() const {
  if (!machine_.bios().take_midnight_flag()) return;
  const DateTime today{date_year_, date_month_, date_day_, 0, 0, 0};
  const DateTime tomorrow = civil_from_seconds(seconds_from_civil(today) + 86400);
  date_year_ = tomorrow.year;
  date_month_ = tomorrow.month;
  date_day_ = tomorrow.day;
}

DateTime DosServices::now() const {
  roll_date();
  const std::uint32_t centis = Bios::centiseconds_from_ticks(machine_.bios().tick_count());
  const auto seconds = static_cast<int>(centis / 100);
  return DateTime{date_year_, date_month_, date_day_, seconds / 3600, seconds / 60 % 60, seconds % 60};
}

bool DosServices::set_date(int year, int month, int day) {
  if (!valid_date(year, month, day)) return false;
  roll_date();  // a midnight already passed is not to advance the new date
  date_year_ = year;
  date_month_ = month;
  date_day_ = day;
  return true;
}

// ---- Control break ----

void DosServices::check_break() {
  if (!break_pending_ || in_break_handler_) return;
  break_pending_ = false;
  in_break_handler_ = true;
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{in_break_handler_};
  // DOS raises interrupt 23h with the interrupt flag as the program had it.
  if (const InterruptHandler handler = machine_.cpu().vector(0x23)) {
    handler();
  } else {
    default_break_handler();
  }
}

// DOS's own control-break exit: the program ends with return code 0 (DOS
// reports the kind of ending, a break, separately from the code). Its files
// are flushed and closed, as DOS closing the handles keeps what was written.
void DosServices::default_break_handler() { current_machine().terminate(0, true); }

// ---- Console ----

void DosServices::console_output(std::string_view text, bool translate_newlines) {
  check_break();
  Bios& bios = machine_.bios();
  const bool graphics = bios.video_mode() != 0x03;
  for (const char c : text) {
    if (translate_newlines && c == '\n') bios.teletype('\r', kConsoleColour);
    bios.teletype(static_cast<std::uint8_t>(c), kConsoleColour);
  }
  // On a graphics screen the text is also kept on the host's standard
  // output, so that a message printed there outlives the window.
  if (graphics && !text.empty()) machine_.write_standard_output(text);
}

void DosServices::console_write(std::string_view text) { console_output(text, true); }
void DosServices::console_write_raw(std::string_view text) { console_output(text, false); }

void DosServices::drop_break_keystrokes() {
  Keyboard& keyboard = machine_.keyboard();
  while (keyboard.peek() == KeyStroke{0, 0}) keyboard.pop();
}

bool DosServices::console_input_ready() {
  if (pending_scan_ >= 0) return true;
  drop_break_keystrokes();
  return machine_.keyboard().peek().has_value();
}

std::uint8_t DosServices::console_input() {
  if (pending_scan_ >= 0) return static_cast<std::uint8_t>(std::exchange(pending_scan_, -1));
  drop_break_keystrokes();
  const KeyStroke key = *machine_.keyboard().pop();
  if (key.ascii == 0 || (key.ascii == 0xE0 && key.scan != 0)) {
    pending_scan_ = key.scan;
    return 0;
  }
  return key.ascii;
}

// ---- int 21h ----

void DosServices::int21(Registers& regs) {
  auto set_al = [&regs](std::uint8_t al) { regs.ax = Registers::pair(regs.ah(), al); };
  switch (regs.ah()) {
    case 0x00:
      machine_.terminate(0, true);
    case 0x02: {
      const char c = static_cast<char>(regs.dl());
      console_write_raw(std::string_view(&c, 1));
      set_al(regs.dl());
      break;
    }
    case 0x06:
      if (regs.dl() != 0xFF) {
        // Direct console output: no control-break check.
        Bios& bios = machine_.bios();
        bios.teletype(regs.dl(), kConsoleColour);
        if (bios.video_mode() != 0x03) {
          const char c = static_cast<char>(regs.dl());
          machine_.write_standard_output(std::string_view(&c, 1));
        }
        set_al(regs.dl());
      } else if (console_input_ready()) {
        regs.zero = false;
        set_al(console_input());
      } else {
        regs.zero = true;
        set_al(0);
      }
      break;
    case 0x07:
    case 0x08:
      for (;;) {
        if (regs.ah() == 0x08) check_break();
        if (console_input_ready()) break;
        machine_.wait_for_interrupt();
      }
      set_al(console_input());
      break;
    case 0x0B:
      check_break();
      set_al(console_input_ready() ? 0xFF : 0x00);
      break;
    case 0x2A: {
      const DateTime dt = now();
      const std::int64_t days = days_from_civil(dt.year, dt.month, dt.day);
      set_al(static_cast<std::uint8_t>(((days % 7) + 11) % 7));  // 1970-01-01 was a Thursday
      regs.cx = static_cast<std::uint16_t>(dt.year);
      regs.dx = Registers::pair(static_cast<std::uint8_t>(dt.month), static_cast<std::uint8_t>(dt.day));
      break;
    }
    case 0x2B:
      set_al(set_date(regs.cx, regs.dh(), regs.dl()) ? 0x00 : 0xFF);
      break;
    case 0x2C: {
      roll_date();
      const std::uint32_t centis = Bios::centiseconds_from_ticks(machine_.bios().tick_count());
      const std::uint32_t seconds = centis / 100;
      regs.cx = Registers::pair(static_cast<std::uint8_t>(seconds / 3600), static_cast<std::uint8_t>(seconds / 60 % 60));
      regs.dx = Registers::pair(static_cast<std::uint8_t>(seconds % 60), static_cast<std::uint8_t>(centis % 100));
      break;
    }
    case 0x2D:
      if (regs.ch() < 24 && regs.cl() < 60 && regs.dh() < 60 && regs.dl() < 100) {
        roll_date();
        const std::uint32_t centis = ((regs.ch() * 60u + regs.cl()) * 60u + regs.dh()) * 100u + regs.dl();
        machine_.bios().set_tick_count(Bios::ticks_from_centiseconds(centis));
        set_al(0x00);
      } else {
        set_al(0xFF);
      }
      break;
    case 0x30:
      regs.ax = 0x1606;  // AL major 6, AH minor 22
      regs.bx = 0;
      regs.cx = 0;
      break;
    case 0x4C:
      machine_.terminate(regs.al(), true);
    default:
      break;
  }
}

}  // namespace pc
