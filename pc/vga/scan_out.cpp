// The picture a monitor shows: the CRTC's address counter walked over the
// displayed scan lines as the hardware does, each pixel a DAC index.
//
// Memory addressing: the CRTC counter advances by one per character clock
// and by 2 x offset (CRTC 13h) per character row. In byte mode (mode X) the
// plane offset is the counter; in doubleword mode (mode 13h) the hardware's
// memory address is the counter x 4, and chain-4 stores linear byte a at
// plane offset a >> 2, so with this memory layout the plane offset is again
// the counter itself: mode 13h shows linear_view() bytes 0..63999 as 320x200.
// In word mode the memory address is the counter x 2. Each offset gives four
// pixels, planes 0..3 left to right. Text mode reads cell n (character in
// plane 0, attribute in plane 1 at plane offset n) for counter value n.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "pc/rom_data.h"
#include "pc/vga/vga_state.h"

namespace pc {

namespace {

// Follows the CRTC's row addressing down the displayed scan lines: calls
// emit(picture_line, row_address, scan_in_row) for the first scan line of
// each picture line, `lines_per_pixel` scan lines per picture line.
template <typename Emit>
void walk_rows(const Crtc& crtc, int display_lines, int scans_per_row, int lines_per_pixel, std::uint16_t start,
               Emit emit) {
  const int compare = crtc.line_compare();
  const std::uint16_t stride = static_cast<std::uint16_t>(2 * crtc.offset());
  std::uint16_t row_address = start;
  int row_scan = crtc.reg(Crtc::kPresetRowScan) & 0x1F;
  if (row_scan >= scans_per_row) row_scan = 0;
  for (int scan = 0; scan < display_lines; ++scan) {
    if (scan == compare) {
      // The split screen: the rest of the frame shows memory from address 0.
      row_address = 0;
      row_scan = 0;
    }
    if (scan % lines_per_pixel == 0) emit(scan / lines_per_pixel, row_address, row_scan);
    if (++row_scan >= scans_per_row) {
      row_scan = 0;
      row_address = static_cast<std::uint16_t>(row_address + stride);
    }
  }
}

// Numbers for Picture::pixel_version, unique in the process.
std::uint64_t new_pixel_version() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

// What every part of a scan-out needs: the displayed area as the CRTC sets
// it, the start address in effect and the DAC's pixel mask.
struct Vga::ScanGeometry {
  int display_lines;
  int display_chars;
  int scans_per_row;
  std::uint16_t start;
  std::uint8_t mask;
};

bool Vga::scan_out(Nanos now, Picture& out) const {
  const State& s = *state_;
  bool colours_changed = false;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t rgb = s.dac.rgb(i);
    colours_changed = colours_changed || out.palette[static_cast<std::size_t>(i)] != rgb;
    out.palette[static_cast<std::size_t>(i)] = rgb;
  }
  bool changed = false;  // the pixels

  const VgaTiming& t = s.timing.timing();
  const Crtc& crtc = s.crtc;
  const ScanGeometry g{std::min(t.display_lines, t.lines_per_frame), std::min(t.display_chars, t.chars_per_line),
                       (crtc.max_scan_line() + 1) * (crtc.double_scan() ? 2 : 1), s.start_at(now),
                       s.dac.pixel_mask()};
  const Picture::ScanSource source{adapter_id_, memory_writes_, register_writes_, g.start};
  if (s.attribute.graphics_mode()) {
    // In the unchained modes every write to video memory goes through the
    // adapter's windows and is counted (no pointer to the memory is handed
    // out): the same counts and start address show the same pixels.
    const bool as_scanned = !s.sequencer.chain4() && out.pixel_version != 0 && out.source == source;
    if (!as_scanned) changed = scan_out_graphics(g, out) || changed;
  } else {
    scan_out_text(g, out);
    changed = true;
  }

  if (!s.attribute.palette_source()) {
    // The CPU holds the palette: the screen shows the overscan colour.
    std::fill(out.pixels.begin(), out.pixels.end(),
              static_cast<std::uint8_t>(s.attribute.reg(AttributeController::kOverscan)));
    changed = true;
  }
  if (changed || out.pixel_version == 0) out.pixel_version = new_pixel_version();
  out.source = source;
  count_writes_from_now();
  return changed || colours_changed;
}

void Vga::scan_out_text(const ScanGeometry& g, Picture& out) const {
  // Cells 8 pixels wide and one character row high, the 8x8 glyph rows
  // stretched over the row's scan lines.
  const State& s = *state_;
  const Crtc& crtc = s.crtc;
  const AttributeController& ac = s.attribute;
  const int char_height = crtc.max_scan_line() + 1;
  const int rows = g.display_lines / (char_height * (crtc.double_scan() ? 2 : 1));
  out.width = g.display_chars * 8;
  out.height = rows * char_height;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const auto& font = font8x8();
  const bool blink = ac.blink_enabled();
  for (int row = 0; row < rows; ++row) {
    const std::uint16_t row_address = static_cast<std::uint16_t>(g.start + row * 2 * crtc.offset());
    for (int col = 0; col < g.display_chars; ++col) {
      const std::uint8_t* cell = s.memory.at(static_cast<std::uint16_t>(row_address + col));
      const std::uint8_t ch = cell[0];
      const std::uint8_t attr = cell[1];
      // With blinking on, bit 7 blinks the character; it is shown in its
      // visible phase, on the background of bits 4-6.
      const std::uint8_t fg = static_cast<std::uint8_t>(ac.dac_index(attr & 0x0F) & g.mask);
      const std::uint8_t bg = static_cast<std::uint8_t>(ac.dac_index(blink ? (attr >> 4) & 0x07 : attr >> 4) & g.mask);
      const Glyph& glyph = font[ch];
      for (int y = 0; y < char_height; ++y) {
        const std::uint8_t bits = glyph[static_cast<std::size_t>(y * 8 / char_height)];
        std::uint8_t* dst = &out.pixels[static_cast<std::size_t>((row * char_height + y) * out.width + col * 8)];
        for (int x = 0; x < 8; ++x) dst[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

bool Vga::scan_out_graphics(const ScanGeometry& g, Picture& out) const {
  // One picture line per character row (200 of 400 scan lines in mode 13h,
  // 240 of 480 in mode X), each made by scan_graphics_line.
  const State& s = *state_;
  const AttributeController& ac = s.attribute;
  const bool eight_bit = ac.eight_bit_colour();
  const int width = g.display_chars * (eight_bit ? 4 : 8);
  const int height = g.display_lines / g.scans_per_row;
  bool changed = width != out.width || height != out.height;
  out.width = width;
  out.height = height;
  // Every pixel is written below: no need to clear them first.
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  // The 16 colours of the planar modes through the palette registers.
  const int plane_enable = ac.reg(AttributeController::kPlaneEnable) & 0x0F;
  std::array<std::uint8_t, 16> colours{};
  for (int c = 0; c < 16; ++c) {
    colours[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(ac.dac_index(c & plane_enable) & g.mask);
  }
  walk_rows(s.crtc, g.display_lines, g.scans_per_row, g.scans_per_row, g.start,
            [&](int line, std::uint16_t row_address, int) {
              if (line >= out.height) return;
              changed = scan_graphics_line(g, row_address, colours, &out.pixels[static_cast<std::size_t>(line * out.width)]) ||
                        changed;
            });
  return changed;
}

bool Vga::scan_graphics_line(const ScanGeometry& g, std::uint16_t row_address, const std::array<std::uint8_t, 16>& colours,
                             std::uint8_t* dst) const {
  // In 8-bit colour each character clock gives four pixels, one per plane;
  // in 16 colours eight, each the four planes' bits through the palette
  // registers. Word mode doubles the memory address.
  const State& s = *state_;
  const VideoMemory& memory = s.memory;
  const bool eight_bit = s.attribute.eight_bit_colour();
  const bool word_mode = !s.crtc.doubleword_mode() && !s.crtc.byte_mode();
  if (eight_bit && !word_mode &&
      static_cast<std::size_t>(row_address) + static_cast<std::size_t>(g.display_chars) <= VideoMemory::kPlaneSize) {
    // Memory is kept offset by offset, planes 0..3 each: a line that does
    // not wrap is one run of bytes.
    // A front end scans every frame into the same picture, and most lines
    // of most frames are as they were: comparing first spares the writes.
    const std::size_t line_bytes = static_cast<std::size_t>(g.display_chars) * VideoMemory::kPlanes;
    if (g.mask == 0xFF && std::memcmp(dst, memory.at(row_address), line_bytes) == 0) return false;
    std::memcpy(dst, memory.at(row_address), line_bytes);
    if (g.mask != 0xFF) {
      for (std::size_t i = 0; i < line_bytes; ++i) dst[i] = static_cast<std::uint8_t>(dst[i] & g.mask);
    }
    return true;
  }
  for (int c = 0; c < g.display_chars; ++c) {
    std::uint16_t address = static_cast<std::uint16_t>(row_address + c);
    if (word_mode) address = static_cast<std::uint16_t>(address << 1);
    const std::uint8_t* cell = memory.at(address);
    if (eight_bit) {
      for (int p = 0; p < 4; ++p) dst[c * 4 + p] = static_cast<std::uint8_t>(cell[p] & g.mask);
      continue;
    }
    for (int x = 0; x < 8; ++x) {
      int colour = 0;
      for (int p = 0; p < 4; ++p) colour |= ((cell[p] >> (7 - x)) & 1) << p;
      dst[c * 8 + x] = colours[static_cast<std::size_t>(colour)];
    }
  }
  return true;  // not compared: taken for changed
}

}  // namespace pc
