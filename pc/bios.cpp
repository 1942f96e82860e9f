// PLACEHOLDER until the BIOS is written.
#include "pc/bios.h"

#include "pc/machine.h"

namespace pc {

Bios::Bios(Machine& machine) : machine_(machine) {}
void Bios::power_on() {}
void Bios::int10(Registers&) {}
void Bios::int16(Registers&) {}
void Bios::int1a(Registers&) {}
void Bios::timer_tick_handler() {}
bool Bios::take_midnight_flag() { return false; }
void Bios::teletype(std::uint8_t, std::uint8_t) {}
std::uint8_t Bios::text_char(int, int) const { return ' '; }
std::uint8_t Bios::text_attribute(int, int) const { return 7; }

}  // namespace pc
