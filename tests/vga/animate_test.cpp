// Page flipping, the display start address and the retrace waits, against
// the adapter's beam.
#include <gtest/gtest.h>

#include "tests/vga/vga_test_support.h"
#include "vga/ANIMATE.h"
#include "vga/RETRACE.h"
#include "vga/SETMODEX.h"
#include "vga/VGA.h"

namespace brelk_test {
namespace {

using namespace brelk;

// In input status register 1 (port 0x3DA), bit 3 is set only while the vertical retrace runs.
constexpr std::uint8_t kRetraceBit = 0x08;
// Bit 0 is set whenever no pixels are drawn, in horizontal as well as vertical blanking, so a
// clear bit means active display.
constexpr std::uint8_t kBlankBit = 0x01;

class AnimateTest : public PcTest {
 protected:
  void SetUp() override { SetModeX(); }
  std::uint8_t status() { return m.vga().read_port(0x3DA, m.now()); }  // no bus access, no time
};

// Set by the timer handler of the interrupt test.
struct HandlerRecord {
  int calls = 0;
  std::uint8_t start_high = 0, start_low = 0;
};
// A global, because the handler is a plain function that can carry no state. Nothing resets it, so
// the count of 1 expected below needs a fresh process.
HandlerRecord g_record;

// Runs as the timer interrupt and notes what the two CRTC start address registers hold at that
// moment, so a half-written address would show up.
void RecordStartAddress() {
  pc::Machine& m = pc::current_machine();
  ++g_record.calls;
  g_record.start_high = m.vga().crtc(0x0C);
  g_record.start_low = m.vga().crtc(0x0D);
  // End of interrupt to the interrupt controller, which would otherwise hold back further timer
  // interrupts.
  m.out(0x20, 0x20);
}

TEST_F(AnimateTest, SetScreenStartWritesHighThenLowWithInterruptsDisabled) {
  m.cpu().set_vector(8, RecordStartAddress);
  // A one-shot that runs out while the four writes are being made.
  m.pit().write_port(0x43, 0x30, m.now());
  // Low byte, then high byte: a count of 2 at 1.19 MHz, about 1.7 microseconds. Counting starts
  // only once the high byte is in.
  m.pit().write_port(0x40, 2, m.now());
  m.pit().write_port(0x40, 0, m.now());
  m.start_port_trace();
  SetScreenStart(22960);
  const auto trace = untimed(m.take_port_trace());
  std::vector<pc::PortAccess> crtc_writes;
  for (const auto& a : trace) {
    // Leaves out other traffic, such as the handler's own write to port 0x20.
    if (a.port == 0x3D4 || a.port == 0x3D5) crtc_writes.push_back(a);
  }
  // 22960 is 0x59B0, so register 0x0C takes 0x59 and register 0x0D takes 0xB0.
  EXPECT_EQ(crtc_writes, (std::vector<pc::PortAccess>{write_byte(0x3D4, 0x0C), write_byte(0x3D5, 0x59),
                                                      write_byte(0x3D4, 0x0D), write_byte(0x3D5, 0xB0)}));
  ASSERT_EQ(g_record.calls, 1) << "the interrupt was taken when interrupts were enabled again";
  // A handler let in between the two halves would have seen 0x59 next to the old low byte.
  EXPECT_EQ(g_record.start_high, 0x59);
  EXPECT_EQ(g_record.start_low, 0xB0);
  EXPECT_TRUE(m.cpu().interrupts_enabled());
}

// The flag is set on return, not restored: a caller that had interrupts disabled gets them back
// enabled.
TEST_F(AnimateTest, SetScreenStartEnablesInterruptsWhateverTheyWere) {
  m.cpu().set_interrupt_flag(false);
  SetScreenStart(0x1234);
  EXPECT_TRUE(m.cpu().interrupts_enabled());
  EXPECT_EQ(m.vga().crtc(0x0C), 0x12);
  EXPECT_EQ(m.vga().crtc(0x0D), 0x34);
}

TEST_F(AnimateTest, PageFlipFromInsideARetraceWaitsForActiveDisplayFirst) {
  WaitRetraceMode();
  ASSERT_TRUE(status() & kRetraceBit);
  const std::uint16_t before = m.vga().displayed_start(m.now());

  m.start_port_trace();
  // 19200 is 80 bytes a row times 240 rows, the page right after one at offset 0.
  PageFlip(19200);
  const auto trace = m.take_port_trace();
  const pc::Nanos returned = m.now();

  // The start address was written while the display was active, i.e. after
  // the blanking had ended, and before the retrace that takes it.
  pc::Nanos first_write = pc::kNever, last_write = 0;
  for (const auto& a : trace) {
    if (a.write && (a.port == 0x3D4 || a.port == 0x3D5)) {
      first_write = std::min(first_write, a.at);
      last_write = std::max(last_write, a.at);
    }
  }
  // Without a start address write the time comparisons below would mean nothing.
  ASSERT_NE(first_write, pc::kNever);
  bool saw_active = false;
  for (const auto& a : trace) {
    // Tests the blanking bit, since blanking lasts longer than the retrace pulse and a clear bit 3
    // alone would not prove active display.
    if (!a.write && a.port == 0x3DA && a.at < first_write && !(a.value & kBlankBit)) saw_active = true;
  }
  EXPECT_TRUE(saw_active);
  EXPECT_EQ(m.vga().displayed_start(last_write), before) << "not shown before the retrace";

  // It returns inside the retrace that has taken the new start address.
  EXPECT_TRUE(status() & kRetraceBit);
  EXPECT_EQ(m.vga().displayed_start(returned), 19200);
  const pc::Nanos retrace = m.vga().next_retrace_start(last_write);
  EXPECT_GE(returned, retrace);
  EXPECT_LE(returned - retrace, 2 * pc::kNanosPerMicro) << "returns as soon as the retrace begins";
}

class RetraceWaitTest : public AnimateTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Replaces the base SetUp rather than adding to it, so each run sets just the mode its parameter
  // asks for.
  void SetUp() override {
    if (GetParam()) {
      SetModeX();
    } else {
      SetMode13h();
    }
  }
};

TEST_P(RetraceWaitTest, WaitVerticalRetraceStartDuringARetraceWaitsForTheNextOne) {
  WaitVerticalRetraceStart();
  const pc::Nanos first = m.now();
  ASSERT_TRUE(status() & kRetraceBit);
  // The beam is already inside a retrace here, so this is the start of the following one, a full
  // frame away.
  const pc::Nanos expected = m.vga().next_retrace_start(first);
  WaitVerticalRetraceStart();
  EXPECT_GE(m.now(), expected);
  EXPECT_LE(m.now() - expected, 2 * pc::kNanosPerMicro);
  // 60 Hz in the unchained mode, 70 Hz in mode 13h.
  const double frame_ms = static_cast<double>(m.now() - first) / pc::kNanosPerMilli;
  EXPECT_NEAR(frame_ms, GetParam() ? 16.7 : 14.3, 0.1);
}

TEST_P(RetraceWaitTest, WaitVerticalRetraceEndReturnsAsTheRetraceEnds) {
  // The first pass starts wherever the mode set left the beam, the second inside a retrace.
  for (int start_inside = 0; start_inside < 2; ++start_inside) {
    if (start_inside) WaitRetraceMode();
    m.start_port_trace();
    WaitVerticalRetraceEnd();
    const auto trace = m.take_port_trace();
    ASSERT_GE(trace.size(), 2u);
    EXPECT_TRUE(trace[trace.size() - 2].value & kRetraceBit);
    EXPECT_FALSE(trace.back().value & kRetraceBit);
    // The read that saw the end comes no later than one read after it.
    const pc::Nanos end = m.vga().status1_next_change(trace[trace.size() - 2].at);
    EXPECT_GE(trace.back().at, end);
    EXPECT_LT(trace.back().at - end, pc::kPortAccessCost);
  }
}

TEST_P(RetraceWaitTest, WaitRetraceModeReturnsAtOnceInsideARetrace) {
  WaitVerticalRetraceStart();
  m.start_port_trace();
  WaitRetraceMode();
  const auto trace = m.take_port_trace();
  // A single read is enough: it finds the bit set and the wait ends, where
  // WaitVerticalRetraceStart would go on to the next retrace.
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_TRUE(trace[0].value & kRetraceBit);
}

TEST_P(RetraceWaitTest, VerticalRetraceOccuringReadsBitThree) {
  WaitVerticalRetraceStart();
  // The result is exactly 1, not the raw bit value 8.
  EXPECT_EQ(VerticalRetraceOccuring(), 1);
  WaitDisplayMode();
  EXPECT_EQ(VerticalRetraceOccuring(), 0);
}

TEST_P(RetraceWaitTest, WaitDisplayModeReturnsWithTheDisplayActive) {
  WaitVerticalRetraceStart();
  WaitDisplayMode();
  EXPECT_FALSE(status() & kBlankBit);
  EXPECT_FALSE(status() & kRetraceBit);
}

INSTANTIATE_TEST_SUITE_P(Modes, RetraceWaitTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "ModeX" : "Mode13h"; });

TEST_F(AnimateTest, CopyRectsCopiesEachRectangleToTheScreen) {
  SetMode13h();
  std::vector<unsigned char> buffer(64000);
  // Values run from 1 to 253 and so never equal the 0xFE background. As 253 does not divide 320,
  // neighbouring rows differ and a copy from the wrong row is noticed.
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<unsigned char>(1 + i % 253);
  unsigned char* screen = MK_FP(0xA000, 0);
  std::fill(screen, screen + 64000, 0xFE);

  // The order is Top, Left, Bottom, Right, with Bottom and Right exclusive. The cases are a small
  // block, a whole row, one without height, one without width, and the last three pixels of the
  // screen.
  RECT rects[] = {{10, 20, 13, 25}, {100, 0, 101, 320}, {50, 7, 50, 40}, {60, 9, 70, 9}, {199, 317, 200, 320}};
  CopyRects(rects, 5, buffer.data());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool inside = false;
      for (const RECT& r : rects) inside = inside || (y >= r.Top && y < r.Bottom && x >= r.Left && x < r.Right);
      const unsigned offset = static_cast<unsigned>(y * 320 + x);
      // Stops at the first wrong pixel instead of reporting up to 64000 of them.
      ASSERT_EQ(screen[offset], inside ? buffer[offset] : 0xFE) << "at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace brelk_test
