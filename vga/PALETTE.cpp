/*
 * Moves colours between the VGA's DAC and 256-entry palettes in memory, and builds fades and
 * rotations on top of those transfers. Arguments are asserted before a port or a palette is
 * touched. A fade joins the two halves: for each step ComputeFadeStep fills a local work palette,
 * a vertical retrace is awaited, and SetVGAPaletteBlock sends the block out. RotatePaletteBlock
 * also goes through a work palette but changes memory only, so its result shows on screen once the
 * caller writes it to the DAC.
 */
#include "vga/PALETTE.h"

#include <cstring>

#include "vga/RETRACE.h"
#include "vga/VGA.h"

namespace brelk {

static const char kAssertModule[] = "PALETTE";

// The checks shared by the operations, each reporting its own expression.
#define CHECK_INDEX() DOS_ASSERT(0 <= Index && Index <= 255)
// Uses the caller's Start and Length by name. Start 255 with Length 1 passes, since 255 + 1 = 256;
// an empty block is rejected.
#define CHECK_BLOCK()                         \
  do {                                        \
    DOS_ASSERT(0 <= Start && Start <= 255);   \
    DOS_ASSERT(Length > 0);                   \
    DOS_ASSERT(Start + Length <= 256);        \
  } while (0)
// Reads through Rgb, so it has to come after the NULL check. The components are unsigned, which
// leaves only the upper bound to test.
#define CHECK_COMPONENTS()    \
  do {                        \
    DOS_ASSERT(Rgb->r < 64);  \
    DOS_ASSERT(Rgb->g < 64);  \
    DOS_ASSERT(Rgb->b < 64);  \
  } while (0)

// ---- The DAC ----

void SetVGAPaletteEntry(std::int16_t Index, RGB_TUPLE* Rgb) {
  CHECK_INDEX();
  DOS_ASSERT(Rgb != NULL);
  CHECK_COMPONENTS();
  // The DAC expects red, green and blue in that order after the index. An interrupt handler using
  // the DAC in between would move its index and misplace the remaining bytes.
  disable();
  outp(kDacWriteIndex, Index);
  outp(kDacData, Rgb->r);
  outp(kDacData, Rgb->g);
  outp(kDacData, Rgb->b);
  enable();
}

void GetVGAPaletteEntry(std::int16_t Index, RGB_TUPLE* Rgb) {
  CHECK_INDEX();
  DOS_ASSERT(Rgb != NULL);
  disable();
  // Reads have an index port of their own; the data port is then read three times, in the same
  // order as for writes.
  outp(kDacReadIndex, Index);
  Rgb->r = static_cast<unsigned char>(inp(kDacData));
  Rgb->g = static_cast<unsigned char>(inp(kDacData));
  Rgb->b = static_cast<unsigned char>(inp(kDacData));
  enable();
}

void SetVGAPaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length) {
  DOS_ASSERT(Palette != NULL);
  CHECK_BLOCK();
  const unsigned char* Bytes = Palette[Start];
  disable();
  outp(kDacWriteIndex, Start);
  // The DAC steps to the next entry after every third byte, so the index is written once and the
  // block goes out as a flat run: Start 16, Length 16 sends bytes 48..95 of the palette.
  for (int i = 0; i < 3 * Length; ++i) outp(kDacData, Bytes[i]);
  enable();
}

void GetVGAPaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length) {
  DOS_ASSERT(Palette != NULL);
  CHECK_BLOCK();
  unsigned char* Bytes = Palette[Start];
  disable();
  outp(kDacReadIndex, Start);
  for (int i = 0; i < 3 * Length; ++i) Bytes[i] = static_cast<unsigned char>(inp(kDacData));
  enable();
}

// ---- Palettes in memory ----

void SetPaletteEntry(PALETTE_PTR Palette, std::int16_t Index, RGB_TUPLE* Rgb) {
  DOS_ASSERT(Palette != NULL);
  CHECK_INDEX();
  DOS_ASSERT(Rgb != NULL);
  CHECK_COMPONENTS();
  Palette[Index][0] = Rgb->r;
  Palette[Index][1] = Rgb->g;
  Palette[Index][2] = Rgb->b;
}

void GetPaletteEntry(PALETTE_PTR Palette, std::int16_t Index, RGB_TUPLE* Rgb) {
  DOS_ASSERT(Palette != NULL);
  CHECK_INDEX();
  DOS_ASSERT(Rgb != NULL);
  Rgb->r = Palette[Index][0];
  Rgb->g = Palette[Index][1];
  Rgb->b = Palette[Index][2];
}

void FillPaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length, RGB_TUPLE* Rgb) {
  DOS_ASSERT(Palette != NULL);
  CHECK_BLOCK();
  DOS_ASSERT(Rgb != NULL);
  CHECK_COMPONENTS();
  for (int i = Start; i < Start + Length; ++i) {
    Palette[i][0] = Rgb->r;
    Palette[i][1] = Rgb->g;
    Palette[i][2] = Rgb->b;
  }
}

void CopyPaletteBlock(PALETTE_PTR DestPalette, PALETTE_PTR SourcePalette, std::int16_t Start, std::int16_t Length) {
  DOS_ASSERT(DestPalette != NULL);
  DOS_ASSERT(SourcePalette != NULL);
  CHECK_BLOCK();
  // memmove: the two may be the same palette.
  std::memmove(DestPalette[Start], SourcePalette[Start], 3 * static_cast<std::size_t>(Length));
}

void ComputeFadeStep(PALETTE_PTR StartPalette, PALETTE_PTR EndPalette, std::int16_t Start, std::int16_t Length,
                     std::int32_t NumSteps, std::int32_t CurrentStep, PALETTE_PTR FadeStepPalette) {
  DOS_ASSERT(StartPalette != NULL);
  DOS_ASSERT(EndPalette != NULL);
  CHECK_BLOCK();
  DOS_ASSERT(NumSteps > 0);
  // Step 0 yields the start colours and step NumSteps exactly the end colours.
  DOS_ASSERT(0 <= CurrentStep && CurrentStep <= NumSteps);
  DOS_ASSERT(FadeStepPalette != NULL);
  for (int i = Start; i < Start + Length; ++i) {
    for (int c = 0; c < 3; ++c) {
      // The product is formed in 64 bits so that no step count can overflow
      // it; the quotient truncates toward zero, i.e. toward the start value.
      const std::int64_t Delta = static_cast<std::int64_t>(EndPalette[i][c]) - StartPalette[i][c];
      // From 10 to 63 at step 1 of 3: 53 * 1 / 3 = 17, giving 27. From 63 to 10: -53 / 3 = -17,
      // giving 46.
      const std::int64_t Step = Delta * CurrentStep / NumSteps;
      FadeStepPalette[i][c] = static_cast<unsigned char>(StartPalette[i][c] + Step);
    }
  }
}

void FadePaletteBlock(PALETTE_PTR StartPalette, PALETTE_PTR EndPalette, std::int16_t Start, std::int16_t Length,
                      std::int16_t Milliseconds) {
  DOS_ASSERT(StartPalette != NULL);
  DOS_ASSERT(EndPalette != NULL);
  CHECK_BLOCK();
  DOS_ASSERT(Milliseconds > 0);

  // 60 steps a second. A block of more than 128 entries takes two retraces
  // per step, so it gets half the steps.
  const bool OneRetracePerStep = Length <= 128;
  // With 1000 ms, 128 entries get 60 steps of one retrace; 256 entries get 500 * 60 / 1000 = 30
  // steps of two, so both take about as long.
  const std::int32_t TotalSteps = OneRetracePerStep ? static_cast<std::int32_t>(Milliseconds) * 60 / 1000
                                                    : static_cast<std::int32_t>(Milliseconds / 2) * 60 / 1000;
  unsigned char Work[256][3];
  // Both ends are included: step 0 writes the start colours and the last step the exact end
  // colours.
  for (std::int32_t Step = 0; Step <= TotalSteps; ++Step) {
    ComputeFadeStep(StartPalette, EndPalette, Start, Length, TotalSteps, Step, Work);
    if (OneRetracePerStep) {
      WaitVerticalRetraceStart();
      SetVGAPaletteBlock(Work, Start, Length);
    } else {
      // An odd length puts the extra entry in the second half: 129 splits into 64 and 65. Neither
      // half can exceed 128.
      const std::int16_t FirstHalf = static_cast<std::int16_t>(Length / 2);
      WaitVerticalRetraceStart();
      SetVGAPaletteBlock(Work, Start, FirstHalf);
      WaitVerticalRetraceStart();
      SetVGAPaletteBlock(Work, static_cast<std::int16_t>(Start + FirstHalf),
                         static_cast<std::int16_t>(Length - FirstHalf));
    }
  }
}

void RotatePaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length, std::int16_t Rotation) {
  DOS_ASSERT(Palette != NULL);
  CHECK_BLOCK();
  int Shift = Rotation;
  if (Shift < 0) Shift += Length;
  // Sources are read from Palette while results collect here; rotating in place would overwrite
  // colours still to be read.
  unsigned char Work[256][3];
  // With Length 4, Rotation 1 fills entry 0 from 1 and entry 3 from 0. Rotation -1 becomes Shift
  // 3, so entry 0 takes the colour of entry 3.
  for (int i = 0; i < Length; ++i) {
    // A floor remainder: even a rotation below -Length stays inside the block.
    const int From = Start + ((i + Shift) % Length + Length) % Length;
    Work[Start + i][0] = Palette[From][0];
    Work[Start + i][1] = Palette[From][1];
    Work[Start + i][2] = Palette[From][2];
  }
  // Only the block was filled in Work, so only the block may be copied back.
  CopyPaletteBlock(Palette, Work, Start, Length);
}

}  // namespace brelk
