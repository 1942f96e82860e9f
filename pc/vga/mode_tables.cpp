// Register tables of the BIOS modes the machine sets: 03h (80x25 text,
// 8-dot characters at 25.175 MHz: 640x400 at 70 Hz, 16 scan lines per
// character row) and 13h (320x200, 256 colours, chain-4). Memory and DAC are
// the BIOS's business, not the tables'.
#include <array>
#include <cstdint>

#include "pc/vga/vga_state.h"

namespace pc {

namespace {

struct ModeTable {
  std::uint8_t misc;
  std::array<std::uint8_t, Sequencer::kRegisters> sequencer;
  std::array<std::uint8_t, Crtc::kRegisters> crtc;
  std::array<std::uint8_t, GraphicsController::kRegisters> graphics;
  std::array<std::uint8_t, AttributeController::kRegisters> attribute;
};

// Mode 03h with 8-dot characters: 80 characters of 8 dots in a 100-character
// line (800 dots) and 449 lines at 25.175 MHz, 400 displayed. Odd/even
// addressing, text buffer at B8000h, palette registers 0-15 on DAC 0-15,
// blinking attributes.
constexpr ModeTable kMode03{
    0x63,
    {0x03, 0x01, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x08, 0x00, 0x0F, 0x00, 0x00},
};

// Mode 13h: the same 70 Hz frame, each of the 200 rows scanned twice,
// chain-4 and doubleword addressing, 8-bit colour.
constexpr ModeTable kMode13{
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
     0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00},
};

}  // namespace

void Vga::load_mode_registers(int bios_mode) {
  const ModeTable& table = (bios_mode & 0x7F) == 0x13 ? kMode13 : kMode03;
  State& s = *state_;
  status1_ready_ = false;
  ++register_writes_;
  s.misc_output = table.misc;
  for (int i = 0; i < Sequencer::kRegisters; ++i) s.sequencer.set(i, table.sequencer[static_cast<std::size_t>(i)]);
  for (int i = 0; i < Crtc::kRegisters; ++i) s.crtc.set(i, table.crtc[static_cast<std::size_t>(i)]);
  for (int i = 0; i < GraphicsController::kRegisters; ++i) {
    s.graphics.set(i, table.graphics[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < AttributeController::kRegisters; ++i) {
    s.attribute.set(i, table.attribute[static_cast<std::size_t>(i)]);
  }
  update_memory_path();
  s.attribute.set_palette_source(true);
  s.attribute.reset_flip_flop();
  s.dac.set_pixel_mask(0xFF);
  // A mode set restarts the display at once from its start address.
  s.shown_start = s.crtc.start_address();
  s.start_pending = false;
  s.pending_at = kNever;
  s.timing = FrameTiming::from_registers(s.crtc, s.sequencer, s.misc_output);
  if (s.timing_changed) s.timing_changed();
}

}  // namespace pc
