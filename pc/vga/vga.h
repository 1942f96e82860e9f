// The VGA adapter: 256 KiB of video memory in four 64 KiB planes and the
// register blocks a VGA reference describes, each in its own file here:
// sequencer, graphics controller, CRT controller, attribute controller, DAC,
// miscellaneous output and input status, memory, and the scan-out that makes
// the picture a monitor would show. Timing is derived from the registers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/time.h"
#include "pc/vga/memory_path.h"
#include "pc/vga/status1_cache.h"

namespace pc {

// A picture as the monitor shows it: one DAC index per pixel and the DAC
// colours converted to 8-bit RGB (v << 2 | v >> 4), 0x00RRGGBB.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height DAC indices, row-major
  std::array<std::uint32_t, 256> palette{};
  // Which pixels these are: a scan-out that changes them (or does not
  // compare them) gives them a new number, unique in the process, and one
  // that finds them as they were leaves it. Two pictures with the same
  // non-zero number hold the same size and pixels. 0: not known (a picture
  // made by other means).
  std::uint64_t pixel_version = 0;
  // The adapter's state these pixels were scanned from, as far as the
  // pixels depend on it: which adapter, its counts of memory and register
  // writes, the start address in effect. Lets a scan-out of the unchained
  // modes, where every write to video memory is counted, see that the
  // pixels cannot have changed without looking at them.
  struct ScanSource {
    std::uint64_t adapter = 0;
    std::uint64_t memory_writes = 0;
    std::uint64_t register_writes = 0;
    std::uint16_t start = 0;
    bool operator==(const ScanSource&) const = default;
  };
  ScanSource source;

  std::uint32_t rgb(int x, int y) const { return palette[pixels[static_cast<std::size_t>(y * width + x)]]; }
};

// Frame timing derived from the CRT controller, sequencer and dot clock.
struct VgaTiming {
  std::int64_t dot_clock_hz = kVgaDotClock25Hz;
  int dots_per_char = 8;
  int chars_per_line = 100;     // horizontal total
  int display_chars = 80;       // horizontal display end + 1
  int lines_per_frame = 449;    // vertical total
  int display_lines = 400;      // vertical display end + 1
  int retrace_start_line = 412;
  int retrace_end_line = 414;   // first line after the retrace

  std::int64_t dots_per_line() const { return static_cast<std::int64_t>(dots_per_char) * chars_per_line; }
  std::int64_t dots_per_frame() const { return dots_per_line() * lines_per_frame; }
};

class Vga {
 public:
  Vga();
  ~Vga();
  Vga(const Vga&) = delete;
  Vga& operator=(const Vga&) = delete;

  // Ports 3B0h-3DFh. Reads of input status 1 (3DAh) and writes to the start
  // address registers depend on the beam, hence the time.
  std::uint8_t read_port(std::uint16_t port, Nanos now);
  void write_port(std::uint16_t port, std::uint8_t value, Nanos now);

  // The earliest time after `now` at which the value of input status 1
  // changes (used by the machine to skip polling loops).
  Nanos status1_next_change(Nanos now) const;
  // A read of input status 1 (3DAh) as read_port makes it, together with
  // status1_next_change(now): one lookup for a polling read.
  struct Status1Read {
    Nanos next_change = kNever;
    std::uint8_t value = 0;
  };
  // The cache of input status 1 when a read of the port may be answered
  // from it alone (see read_status1), else nullptr.
  Status1Cache* ready_status1_cache() { return status1_ready_ ? status1_ : nullptr; }
  Status1Read read_status1(Nanos now) {
    // Inline while nothing else touched the adapter since the last read of
    // the port (which left the attribute flip-flop reset) and the cached
    // status covers `now`; the timing's own cache starts afresh whenever the
    // timing changes.
    if (status1_ready_ && status1_->lookup(now)) [[likely]] return {status1_->until, status1_->value};
    return read_status1_slow(now);
  }
  // The first time after `now` at which the bits `mask` of input status 1
  // change, `at_now` being the read at `now` (kNever if they never do).
  Nanos status1_masked_change(Nanos now, std::uint8_t mask, const Status1Read& at_now);
  // The start of the first vertical retrace strictly after `now`.
  Nanos next_retrace_start(Nanos now) const;
  // The end of the active display (the start of the first line after the
  // last displayed one) of the first frame that ends strictly after `now`.
  Nanos next_frame_end(Nanos now) const;
  // Called whenever the frame timing changes (a mode set, a write to a
  // timing register), with the clock of the write.
  void set_timing_listener(std::function<void()> listener);
  VgaTiming timing() const;

  // The CPU window at A000:0000, through the sequencer map mask, the
  // graphics controller's write mode and the latches. Inline for the
  // common planar accesses (see MemoryPath).
  std::uint8_t read_memory(std::uint16_t offset) {
    std::uint8_t value;
    if (memory_path_.read(offset, value)) [[likely]] return value;
    return read_memory_general(offset);
  }
  void write_memory(std::uint16_t offset, std::uint8_t value) {
    if (!memory_path_.write(offset, value)) [[unlikely]] write_memory_general(offset, value);
  }
  // Chain-4 linear view: byte a is plane (a & 3) at plane offset (a >> 2).
  // Valid for plain writes in mode 13h (write mode 0, all planes enabled).
  std::uint8_t* linear_view();
  // Whether the sequencer addresses memory in chain-4 (memory mode bit 3).
  bool chain4() const;

  // The text buffer at B800:0000 (odd/even: even addresses hold characters,
  // odd addresses attributes).
  std::uint8_t read_text(std::uint16_t offset) const;
  void write_text(std::uint16_t offset, std::uint8_t value);

  // Direct plane access for the BIOS and tests (no registers involved).
  std::uint8_t plane_byte(int plane, std::uint16_t offset) const;
  void set_plane_byte(int plane, std::uint16_t offset, std::uint8_t value);
  void clear_memory();

  // Registers of BIOS modes 03h and 13h (the BIOS's mode table).
  void load_mode_registers(int bios_mode);
  bool text_mode() const;

  // Register files, for the BIOS and tests.
  std::uint8_t crtc(int index) const;
  std::uint8_t sequencer(int index) const;
  std::uint8_t graphics(int index) const;
  std::uint8_t attribute(int index) const;
  std::uint8_t misc_output() const;
  std::array<std::uint8_t, 4> latches() const;
  // DAC entry as 6-bit values.
  std::array<std::uint8_t, 3> dac_entry(int index) const;
  void set_dac_entry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b);

  // The start address in effect at `now` (taken at the start of the last retrace).
  std::uint16_t displayed_start(Nanos now) const;
  // Until when the picture stays as it is at `now` if nothing is written to
  // the adapter: the retrace that takes a start address written but not yet
  // in effect, else kNever.
  Nanos picture_steady_until(Nanos now) const;
  // The split screen's line compare (CRTC 18h with bit 8 from 07h bit 4 and
  // bit 9 from 09h bit 6).
  int line_compare() const;
  // A hash (64-bit FNV-1a) of the 256 DAC entries' 6-bit values, red, green,
  // blue in turn: two DACs give the same hash when they hold the same colours.
  std::uint64_t dac_hash() const;

  // The picture the monitor shows at `now`: 320x200 in mode 13h, 320x240 in
  // the unchained mode, the text screen's pixels in mode 3. Returns false
  // only when `out` already held that picture (a front end scanning every
  // frame into one picture learns so that a still screen is still); true
  // may also mean that a part was not compared. `out.pixel_version` stays
  // as it was when the pixels did (a change of colours alone).
  bool scan_out(Nanos now, Picture& out) const;

 private:
  struct State;
  struct ScanGeometry;
  Status1Read read_status1_slow(Nanos now);
  // The parts of scan_out: the text screen, a graphics picture, one line of it.
  void scan_out_text(const ScanGeometry& g, Picture& out) const;
  // These two return whether they changed `out` (true: perhaps).
  bool scan_out_graphics(const ScanGeometry& g, Picture& out) const;
  bool scan_graphics_line(const ScanGeometry& g, std::uint16_t row_address, const std::array<std::uint8_t, 16>& colours,
                          std::uint8_t* dst) const;
  std::uint8_t read_memory_general(std::uint16_t offset);
  void write_memory_general(std::uint16_t offset, std::uint8_t value);
  // After any change of the sequencer or graphics controller registers.
  void update_memory_path();

  State* state_;
  Status1Cache* status1_;       // the frame timing's cache of input status 1
  bool status1_ready_ = false;  // false after any other access to the adapter's registers
  // For Picture::source: this adapter among all, and counts of the writes
  // that can change the pixels: to a register but the DAC's, and to video
  // memory. The quick memory path does not count: after a scan-out it is
  // shut until the first write, which takes the general path and is
  // counted, so a count differs from the one a picture was scanned at as
  // soon as anything was written after that scan. Every other way in
  // counts each write (a pointer handed out counts as one).
  const std::uint64_t adapter_id_;
  std::uint64_t register_writes_ = 0;
  mutable std::uint64_t memory_writes_ = 0;
  mutable bool count_next_write_ = false;
  mutable MemoryPath memory_path_;
  void count_writes_from_now() const;
};

}  // namespace pc
