// Port decoding and the CPU's windows on the adapter; the register blocks
// live in their own files (sequencer, graphics_controller, crtc,
// attribute_controller, dac, timing, video_memory, scan_out, mode_tables).
#include "pc/vga/vga.h"

#include <atomic>

#include "pc/rom_data.h"
#include "pc/vga/vga_state.h"

namespace pc {

namespace {

enum Port : std::uint16_t {
  kAttributeWrite = 0x3C0,
  kAttributeRead = 0x3C1,
  kMiscWriteStatus0 = 0x3C2,
  kSequencerIndex = 0x3C4,
  kSequencerData = 0x3C5,
  kDacMask = 0x3C6,
  kDacReadIndex = 0x3C7,
  kDacWriteIndex = 0x3C8,
  kDacData = 0x3C9,
  kFeatureRead = 0x3CA,
  kMiscRead = 0x3CC,
  kGraphicsIndex = 0x3CE,
  kGraphicsData = 0x3CF,
  kCrtcIndex = 0x3D4,
  kCrtcData = 0x3D5,
  kInputStatus1 = 0x3DA,
};

}  // namespace

namespace {
std::uint64_t new_adapter_id() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

Vga::Vga() : state_(new State), status1_(&state_->timing.status1_cache()), adapter_id_(new_adapter_id()) {
  // What the adapter's own ROM leaves at power-on: text mode 3 and the
  // default palette (the BIOS sets both again).
  load_mode_registers(0x03);
  const auto& palette = default_palette();
  for (int i = 0; i < 256; ++i) {
    const auto& e = palette[static_cast<std::size_t>(i)];
    state_->dac.set_entry(i, e[0], e[1], e[2]);
  }
}

Vga::~Vga() { delete state_; }

std::uint8_t Vga::read_port(std::uint16_t port, Nanos now) {
  State& s = *state_;
  status1_ready_ = false;
  switch (port) {
    case kInputStatus1:
      s.attribute.reset_flip_flop();
      return s.timing.status1(now);
    case kAttributeWrite: return s.attribute.read_index();
    case kAttributeRead: return s.attribute.read_data();
    case kMiscWriteStatus0: return 0x00;  // input status 0: no switch sense, no pending interrupt
    case kSequencerIndex: return s.sequencer.index();
    case kSequencerData: return s.sequencer.read_data();
    case kDacMask: return s.dac.pixel_mask();
    case kDacReadIndex: return s.dac.state();
    case kDacWriteIndex: return s.dac.write_index();
    case kDacData: return s.dac.read_data();
    case kFeatureRead: return 0x00;
    case kMiscRead: return s.misc_output;
    case kGraphicsIndex: return s.graphics.index();
    case kGraphicsData: return s.graphics.read_data();
    case kCrtcIndex: return s.crtc.index();
    case kCrtcData: return s.crtc.read_data();
    default: return 0xFF;  // the monochrome addresses and unused ports
  }
}

void Vga::write_port(std::uint16_t port, std::uint8_t value, Nanos now) {
  State& s = *state_;
  status1_ready_ = false;
  // Palette loads and fades write the DAC data port hundreds of times a frame.
  if (port == kDacData) {
    s.dac.write_data(value);
    return;
  }
  if (port != kDacReadIndex && port != kDacWriteIndex) ++register_writes_;
  switch (port) {
    case kAttributeWrite: s.attribute.write(value); break;
    case kMiscWriteStatus0:
      s.misc_output = value;
      s.update_timing(now);
      break;
    case kSequencerIndex: s.sequencer.select(value); break;
    case kSequencerData:
      if (s.sequencer.write_data(value)) s.update_timing(now);
      update_memory_path();
      break;
    case kDacMask: s.dac.set_pixel_mask(value); break;
    case kDacReadIndex: s.dac.set_read_index(value); break;
    case kDacWriteIndex: s.dac.set_write_index(value); break;
    case kGraphicsIndex: s.graphics.select(value); break;
    case kGraphicsData:
      s.graphics.write_data(value);
      update_memory_path();
      break;
    case kCrtcIndex: s.crtc.select(value); break;
    case kCrtcData: {
      const int written = s.crtc.write_data(value);
      if (written == Crtc::kStartAddressHigh || written == Crtc::kStartAddressLow) {
        s.start_written(now);
      } else if (written >= 0 && Crtc::affects_timing(written)) {
        s.update_timing(now);
      }
      break;
    }
    default: break;  // monochrome addresses, feature control: not connected
  }
}

Nanos Vga::status1_next_change(Nanos now) const { return state_->timing.next_status_change(now); }

Vga::Status1Read Vga::read_status1_slow(Nanos now) {
  state_->attribute.reset_flip_flop();
  Status1Read read;
  read.value = state_->timing.status1(now);
  read.next_change = state_->timing.next_status_change(now);
  status1_ready_ = true;
  return read;
}

Nanos Vga::status1_masked_change(Nanos now, std::uint8_t mask, const Status1Read& at_now) {
  const FrameTiming& timing = state_->timing;
  mask &= Status1Cache::kDisplayDisabled | Status1Cache::kVerticalRetrace;
  if (mask == 0) return kNever;
  if (mask == Status1Cache::kVerticalRetrace) return timing.next_retrace_edge(now);
  // Bit 0 is among them: it changes at nearly every change of the status,
  // so the changes are walked (a few outside the displayed lines).
  const std::uint8_t masked = at_now.value & mask;
  Nanos t = at_now.next_change;
  for (int step = 0; step < 64 && t != kNever; ++step) {
    if ((timing.status1(t) & mask) != masked) return t;
    t = timing.next_status_change(t);
  }
  return t;  // the masked bits hold at least this long
}

Nanos Vga::next_retrace_start(Nanos now) const { return state_->timing.next_retrace_start(now); }
Nanos Vga::next_frame_end(Nanos now) const { return state_->timing.next_frame_end(now); }
void Vga::set_timing_listener(std::function<void()> listener) { state_->timing_changed = std::move(listener); }
VgaTiming Vga::timing() const { return state_->timing.timing(); }

std::uint8_t Vga::read_memory_general(std::uint16_t offset) {
  return state_->graphics.cpu_read(state_->memory, state_->sequencer, offset);
}

void Vga::write_memory_general(std::uint16_t offset, std::uint8_t value) {
  ++memory_writes_;
  if (count_next_write_) {
    // The first write after a scan-out: counted, and the quick path is open again.
    count_next_write_ = false;
    update_memory_path();
    if (memory_path_.write(offset, value)) return;
  }
  state_->graphics.cpu_write(state_->memory, state_->sequencer, offset, value);
}

void Vga::update_memory_path() {
  memory_path_ = state_->graphics.memory_path(state_->memory, state_->sequencer);
  if (count_next_write_) memory_path_.write_kind = MemoryPath::Write::kGeneral;
}

void Vga::count_writes_from_now() const {
  if (count_next_write_) return;
  count_next_write_ = true;
  memory_path_.write_kind = MemoryPath::Write::kGeneral;
}

std::uint8_t* Vga::linear_view() {
  ++memory_writes_;  // what is written through it is not seen
  return state_->memory.data();
}
bool Vga::chain4() const { return state_->sequencer.chain4(); }

// The text buffer: character of cell n at even offset 2n in plane 0,
// attribute at odd offset 2n + 1 in plane 1, both at plane offset n.
std::uint8_t Vga::read_text(std::uint16_t offset) const {
  return state_->memory.get(offset & 1, static_cast<std::uint16_t>(offset >> 1));
}

void Vga::write_text(std::uint16_t offset, std::uint8_t value) {
  ++memory_writes_;
  state_->memory.set(offset & 1, static_cast<std::uint16_t>(offset >> 1), value);
}

std::uint8_t Vga::plane_byte(int plane, std::uint16_t offset) const { return state_->memory.get(plane, offset); }
void Vga::set_plane_byte(int plane, std::uint16_t offset, std::uint8_t value) {
  ++memory_writes_;
  state_->memory.set(plane, offset, value);
}
void Vga::clear_memory() {
  ++memory_writes_;
  state_->memory.clear();
}

bool Vga::text_mode() const { return !state_->attribute.graphics_mode(); }

std::uint8_t Vga::crtc(int index) const { return state_->crtc.reg(index); }
std::uint8_t Vga::sequencer(int index) const { return state_->sequencer.reg(index); }
std::uint8_t Vga::graphics(int index) const { return state_->graphics.reg(index); }
std::uint8_t Vga::attribute(int index) const { return state_->attribute.reg(index); }
std::uint8_t Vga::misc_output() const { return state_->misc_output; }
std::array<std::uint8_t, 4> Vga::latches() const { return state_->graphics.latches(); }
std::array<std::uint8_t, 3> Vga::dac_entry(int index) const { return state_->dac.entry(index); }
void Vga::set_dac_entry(int index, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  state_->dac.set_entry(index, r, g, b);
}

std::uint16_t Vga::displayed_start(Nanos now) const { return state_->start_at(now); }

Nanos Vga::picture_steady_until(Nanos now) const {
  const State& s = *state_;
  return s.start_pending && s.pending_at > now ? s.pending_at : kNever;
}
int Vga::line_compare() const { return state_->crtc.line_compare(); }

std::uint64_t Vga::dac_hash() const {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (int i = 0; i < 256; ++i) {
    for (const std::uint8_t v : state_->dac.entry(i)) {
      hash ^= v;
      hash *= 0x100000001B3u;
    }
  }
  return hash;
}

}  // namespace pc
