// PLACEHOLDER until the adapter is written: memory only, no registers.
#include "pc/vga/vga.h"

#include <cstring>

namespace pc {

struct Vga::State {
  std::array<std::uint8_t, 4 * 65536> memory{};
};

Vga::Vga() : state_(new State) {}
Vga::~Vga() { delete state_; }
std::uint8_t Vga::read_port(std::uint16_t, Nanos) { return 0; }
void Vga::write_port(std::uint16_t, std::uint8_t, Nanos) {}
Nanos Vga::status1_next_change(Nanos) const { return kNever; }
Nanos Vga::next_retrace_start(Nanos now) const { return now + 14'000'000; }
VgaTiming Vga::timing() const { return {}; }
std::uint8_t Vga::read_memory(std::uint16_t) { return 0; }
void Vga::write_memory(std::uint16_t, std::uint8_t) {}
std::uint8_t* Vga::linear_view() { return state_->memory.data(); }
std::uint8_t Vga::read_text(std::uint16_t) const { return 0; }
void Vga::write_text(std::uint16_t, std::uint8_t) {}
std::uint8_t Vga::plane_byte(int plane, std::uint16_t offset) const { return state_->memory[offset * 4u + static_cast<unsigned>(plane)]; }
void Vga::set_plane_byte(int plane, std::uint16_t offset, std::uint8_t value) { state_->memory[offset * 4u + static_cast<unsigned>(plane)] = value; }
void Vga::clear_memory() { state_->memory.fill(0); }
void Vga::load_mode_registers(int) {}
bool Vga::text_mode() const { return true; }
std::uint8_t Vga::crtc(int) const { return 0; }
std::uint8_t Vga::sequencer(int) const { return 0; }
std::uint8_t Vga::graphics(int) const { return 0; }
std::uint8_t Vga::attribute(int) const { return 0; }
std::uint8_t Vga::misc_output() const { return 0; }
std::array<std::uint8_t, 4> Vga::latches() const { return {}; }
std::array<std::uint8_t, 3> Vga::dac_entry(int) const { return {}; }
void Vga::set_dac_entry(int, std::uint8_t, std::uint8_t, std::uint8_t) {}
std::uint16_t Vga::displayed_start(Nanos) const { return 0; }
void Vga::scan_out(Nanos, Picture& out) const { out.width = 0; out.height = 0; out.pixels.clear(); }

}  // namespace pc
