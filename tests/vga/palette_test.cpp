// The palette library: DAC access, palettes in memory and the fades.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/vga/vga_test_support.h"
#include "vga/PALETTE.h"
#include "vga/VGA.h"

namespace brelk_test {
namespace {

using namespace brelk;

// Both palettes start out zeroed, and several tests use this to recognise entries that a call
// should have left untouched.
class PaletteTest : public PcTest {
 protected:
  void SetUp() override { SetMode13h(); }

  // Values stay within the DAC's range of 0 to 63. Neighbouring entries differ by 7 modulo 64, so
  // a block copied one entry too early or too late does not match.
  static void fill(unsigned char (*palette)[3], unsigned seed) {
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<unsigned char>((i * 7 + c * 13 + seed) % 64);
    }
  }
  unsigned char start_[256][3]{};
  unsigned char end_[256][3]{};
};

TEST_F(PaletteTest, SetVGAPaletteEntryWritesIndexThenRedGreenBlue) {
  RGB_TUPLE rgb{63, 32, 10};
  // Interrupts are switched off beforehand so that the check after the call proves they were
  // turned on by it, not merely left on.
  m.cpu().set_interrupt_flag(false);
  m.start_port_trace();
  SetVGAPaletteEntry(200, &rgb);
  EXPECT_EQ(untimed(m.take_port_trace()), (std::vector<pc::PortAccess>{write_byte(0x3C8, 200), write_byte(0x3C9, 63),
                                                                      write_byte(0x3C9, 32), write_byte(0x3C9, 10)}));
  EXPECT_EQ(m.vga().dac_entry(200), (std::array<std::uint8_t, 3>{63, 32, 10}));
  EXPECT_TRUE(m.cpu().interrupts_enabled()) << "enabled on return even if disabled on entry";

  RGB_TUPLE back{};
  m.start_port_trace();
  // Reading selects the entry through 0x3C7, whereas writing uses 0x3C8. The three components then
  // come from 0x3C9 in the same order, red, green, blue.
  GetVGAPaletteEntry(200, &back);
  const auto trace = untimed(m.take_port_trace());
  EXPECT_EQ(trace, (std::vector<pc::PortAccess>{write_byte(0x3C7, 200), read_byte(0x3C9, 63), read_byte(0x3C9, 32),
                                                read_byte(0x3C9, 10)}));
  EXPECT_EQ(back.r, 63);
  EXPECT_EQ(back.g, 32);
  EXPECT_EQ(back.b, 10);
}

TEST_F(PaletteTest, BlocksGoThroughTheAutoIncrementingDac) {
  fill(start_, 5);
  m.start_port_trace();
  // Entries 250 to 255 reach exactly the end of the palette. The DAC advances by itself after each
  // third byte, so one index write is followed by 18 data bytes.
  SetVGAPaletteBlock(start_, 250, 6);
  const auto trace = m.take_port_trace();
  EXPECT_EQ(writes_to(trace, 0x3C8), (std::vector<std::uint16_t>{250}));
  std::vector<std::uint16_t> data(&start_[250][0], &start_[250][0] + 18);
  EXPECT_EQ(writes_to(trace, 0x3C9), data);
  for (int i = 250; i < 256; ++i) {
    EXPECT_EQ(m.vga().dac_entry(i), (std::array<std::uint8_t, 3>{start_[i][0], start_[i][1], start_[i][2]}));
  }
  EXPECT_TRUE(m.cpu().interrupts_enabled());

  m.start_port_trace();
  // The block is read into the same indices of the other palette, which is still all zero, so the
  // loop below can detect anything stored before entry 250.
  GetVGAPaletteBlock(end_, 250, 6);
  EXPECT_EQ(writes_to(m.take_port_trace(), 0x3C7), (std::vector<std::uint16_t>{250}));
  EXPECT_EQ(std::memcmp(end_[250], start_[250], 18), 0);
  for (int i = 0; i < 250; ++i) EXPECT_EQ(end_[i][0] | end_[i][1] | end_[i][2], 0) << "entry " << i << " untouched";
}

TEST_F(PaletteTest, TheDacKeepsTheLowSixBitsOfABlock) {
  // 0x7F is 127; its low six bits are 63, the brightest level the DAC holds.
  start_[3][0] = 0x7F;  // blocks do not check the range
  SetVGAPaletteBlock(start_, 3, 1);
  EXPECT_EQ(m.vga().dac_entry(3)[0], 0x3F);
}

TEST_F(PaletteTest, EntriesAndBlocksInMemory) {
  RGB_TUPLE rgb{1, 2, 3};
  SetPaletteEntry(start_, 17, &rgb);
  EXPECT_EQ(start_[17][0], 1);
  EXPECT_EQ(start_[17][2], 3);
  RGB_TUPLE back{};
  GetPaletteEntry(start_, 17, &back);
  EXPECT_EQ(back.g, 2);

  RGB_TUPLE grey{30, 30, 30};
  FillPaletteBlock(start_, 100, 3, &grey);
  // The third argument is a length, so the block is 100 to 102. The loop also visits 99 and 103 to
  // catch a fill that is one entry too long on either side.
  for (int i = 99; i <= 103; ++i) {
    const bool inside = i >= 100 && i < 103;
    EXPECT_EQ(start_[i][1], inside ? 30 : 0) << "entry " << i;
  }

  fill(end_, 9);
  unsigned char dest[256][3]{};
  CopyPaletteBlock(dest, end_, 10, 5);
  for (int i = 0; i < 256; ++i) {
    const bool inside = i >= 10 && i <= 14;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(dest[i][c], inside ? end_[i][c] : 0) << "entry " << i;
  }
}

TEST_F(PaletteTest, RotatePaletteBlock) {
  // The shift is the rotation reduced to 0 to 4 for a block of 5: -1 becomes 4, 7 becomes 2 and -7
  // becomes 3. With a rotation of 1, entry 40 receives the old entry 41 and entry 44 the old entry
  // 40.
  const struct {
    int rotation;
    int shift;  // entry Start + i receives entry Start + (i + shift) mod Length
  } cases[] = {{1, 1}, {-1, 4}, {5, 0}, {0, 0}, {-5, 0}, {7, 2}, {-7, 3}};
  for (const auto& c : cases) {
    // Refilled for each case, since rotations would otherwise add up from one case to the next.
    fill(start_, 3);
    unsigned char before[256][3];
    std::memcpy(before, start_, sizeof before);
    RotatePaletteBlock(start_, 40, 5, static_cast<std::int16_t>(c.rotation));
    for (int i = 0; i < 256; ++i) {
      const int from = (i >= 40 && i < 45) ? 40 + (i - 40 + c.shift) % 5 : i;
      ASSERT_EQ(std::memcmp(start_[i], before[from], 3), 0) << "rotation " << c.rotation << " entry " << i;
    }
  }
}

TEST_F(PaletteTest, ComputeFadeStepRoundsTowardTheStartValue) {
  start_[0][0] = 0, start_[0][1] = 0, start_[0][2] = 0;
  end_[0][0] = 63, end_[0][1] = 32, end_[0][2] = 10;
  unsigned char step[256][3]{};
  // One step of 45 covers 63 / 45 = 1.4, 32 / 45 = 0.7 and 10 / 45 = 0.2, which are cut to 1, 0
  // and 0.
  ComputeFadeStep(start_, end_, 0, 1, 45, 1, step);
  EXPECT_EQ((std::array<int, 3>{step[0][0], step[0][1], step[0][2]}), (std::array<int, 3>{1, 0, 0}));
  // Downward, it is the distance that is truncated, not the result: 63 - 1.4 gives 62, where
  // truncating 61.6 would give 61.
  ComputeFadeStep(end_, start_, 0, 1, 45, 1, step);
  EXPECT_EQ((std::array<int, 3>{step[0][0], step[0][1], step[0][2]}), (std::array<int, 3>{62, 32, 10}));
  ComputeFadeStep(end_, start_, 0, 1, 2, 1, step);
  EXPECT_EQ(step[0][0], 32) << "63 - 31.5 truncated toward the start";
  ComputeFadeStep(start_, end_, 0, 1, 45, 0, step);
  EXPECT_EQ(step[0][0], 0);
  // The product 63 * 0x40000000 does not fit in 32 bits, so the intermediate needs a wider type or
  // another order of operations. The ratio is just above one half, and 31.5 truncates to 31.
  ComputeFadeStep(start_, end_, 0, 1, 0x7FFFFFFF, 0x40000000, step);
  EXPECT_EQ(step[0][0], 31) << "a long fade's midpoint, without overflow";
  // The last step has to reach the end value exactly, with no rounding remainder, or a fade would
  // stop slightly off its target colour.
  ComputeFadeStep(start_, end_, 0, 1, 45, 45, step);
  EXPECT_EQ((std::array<int, 3>{step[0][0], step[0][1], step[0][2]}), (std::array<int, 3>{63, 32, 10}));
}

// An update is one new set of colours for the block. When halves is true, each update is spread
// over two retraces, so the number of retraces is twice updates.
struct FadeCase {
  int start, length, milliseconds;
  int updates;
  bool halves;
};

class FadeTest : public PaletteTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, StepsOncePerRetraceOrHalfABlockPerRetrace) {
  const FadeCase fc = GetParam();
  fill(start_, 1);
  fill(end_, 40);
  // Copies for checking at the end that the fade computes its intermediate colours elsewhere and
  // does not alter the caller's palettes.
  unsigned char start_copy[256][3], end_copy[256][3];
  std::memcpy(start_copy, start_, sizeof start_copy);
  std::memcpy(end_copy, end_, sizeof end_copy);

  m.start_port_trace();
  const pc::Nanos began = m.now();
  FadePaletteBlock(start_, end_, static_cast<std::int16_t>(fc.start), static_cast<std::int16_t>(fc.length),
                   static_cast<std::int16_t>(fc.milliseconds));
  const pc::Nanos ended = m.now();
  const auto trace = m.take_port_trace();

  // Every DAC block write comes right at the start of a retrace, one per retrace.
  std::vector<std::uint16_t> indices;
  std::vector<pc::Nanos> times;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const auto& a = trace[i];
    if (a.write && a.port == 0x3C8) {
      indices.push_back(a.value);
      times.push_back(a.at);
      ASSERT_GT(i, 0u);
      // Bit 3 of 0x3DA reports vertical retrace. The access right before the index write must be a
      // status read with that bit set, so no other port is touched between seeing the retrace and
      // updating the DAC.
      EXPECT_TRUE(trace[i - 1].port == 0x3DA && (trace[i - 1].value & 0x08)) << "write " << indices.size();
      // Looking from 20 microseconds before the write finds the retrace that has just begun;
      // starting at the write itself would find the following one. The write may come at most 5
      // microseconds after that start.
      const pc::Nanos retrace = m.vga().next_retrace_start(a.at - 20 * pc::kNanosPerMicro);
      EXPECT_LE(a.at - retrace, 5 * pc::kNanosPerMicro);
    }
  }
  for (std::size_t i = 1; i < times.size(); ++i) {
    // The first retrace after the previous write must be the very one in which this write occurs.
    // A skipped frame makes the two times differ.
    ASSERT_EQ(m.vga().next_retrace_start(times[i - 1]), m.vga().next_retrace_start(times[i] - 20'000))
        << "consecutive writes in consecutive retraces";
  }
  const int retraces = static_cast<int>(indices.size());
  EXPECT_EQ(retraces, fc.halves ? 2 * fc.updates : fc.updates);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The second half starts at start + length / 2. For start 100 and length 129 that is 164, so
    // 64 entries go out first and 65 in the next retrace.
    const int expected = fc.halves && i % 2 == 1 ? fc.start + fc.length / 2 : fc.start;
    EXPECT_EQ(indices[i], expected);
  }
  // Splitting does not change the amount of data: the 129-entry fade with 16 updates writes 3 *
  // 129 * 16 = 6192 bytes.
  EXPECT_EQ(writes_to(trace, 0x3C9).size(), static_cast<std::size_t>(3 * fc.length * fc.updates));

  // About the frames it took at the 70 Hz of mode 13h.
  const pc::Nanos next = m.vga().next_retrace_start(ended);
  // The frame time is measured between two successive retraces instead of being a fixed number.
  // The tolerance of one frame below allows for a fade that starts partway through a frame.
  const pc::Nanos frame = m.vga().next_retrace_start(next) - next;
  EXPECT_NEAR(static_cast<double>(ended - began) / static_cast<double>(frame), retraces, 1.0);

  // The DAC block ends as the end palette; the palettes passed in are unchanged.
  for (int i = fc.start; i < fc.start + fc.length; ++i) {
    ASSERT_EQ(m.vga().dac_entry(i), (std::array<std::uint8_t, 3>{end_[i][0], end_[i][1], end_[i][2]})) << i;
  }
  EXPECT_EQ(std::memcmp(start_, start_copy, sizeof start_copy), 0);
  EXPECT_EQ(std::memcmp(end_, end_copy, sizeof end_copy), 0);
}

// Lengths 128 and 129 lie on either side of the point where a block is split into halves. The
// single entry over 17 ms covers a very short fade, which still takes two updates and must end on
// the exact end colour.
INSTANTIATE_TEST_SUITE_P(Fades, FadeTest,
                         ::testing::Values(FadeCase{0, 256, 1500, 46, true},   // 92 retraces
                                           FadeCase{0, 256, 500, 16, true},
                                           FadeCase{20, 100, 1000, 61, false},
                                           FadeCase{0, 128, 500, 31, false},   // the largest one-retrace block
                                           FadeCase{100, 129, 500, 16, true},  // halves of 64 and 65 entries
                                           FadeCase{7, 1, 17, 2, false}),
                         [](const auto& info) {
                           const FadeCase& fc = info.param;
                           return "entries" + std::to_string(fc.start) + "_to_" +
                                  std::to_string(fc.start + fc.length - 1) + "_in_" +
                                  std::to_string(fc.milliseconds) + "ms";
                         });

}  // namespace
}  // namespace brelk_test
