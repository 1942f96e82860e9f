// Module PALETTE: DAC entries singly and in blocks, palettes in memory, and
// fades of a DAC block in step with the vertical retrace.
//
// A palette is 256 (r, g, b) triplets, unsigned char [256][3]; functions take
// a pointer to its first triplet. Components are DAC intensities 0..63.
#pragma once

#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

struct RGB_TUPLE {
  unsigned char r;
  unsigned char g;
  unsigned char b;
};
static_assert(sizeof(RGB_TUPLE) == 3);

// One palette entry, and a pointer to the first entry of a whole palette.
typedef unsigned char PALETTE_ENTRY[3];
typedef PALETTE_ENTRY* PALETTE_PTR;

// The DAC, with interrupts disabled around each access; interrupts are
// enabled on return.
void SetVGAPaletteEntry(std::int16_t Index, RGB_TUPLE* Rgb);
void GetVGAPaletteEntry(std::int16_t Index, RGB_TUPLE* Rgb);
// DAC entries Start .. Start + Length - 1 from (to) the same entries of Palette.
void SetVGAPaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length);
void GetVGAPaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length);

// Palettes in memory.
void SetPaletteEntry(PALETTE_PTR Palette, std::int16_t Index, RGB_TUPLE* Rgb);
void GetPaletteEntry(PALETTE_PTR Palette, std::int16_t Index, RGB_TUPLE* Rgb);
void FillPaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length, RGB_TUPLE* Rgb);
void CopyPaletteBlock(PALETTE_PTR DestPalette, PALETTE_PTR SourcePalette, std::int16_t Start, std::int16_t Length);
// The block of FadeStepPalette := the colours at step CurrentStep of NumSteps
// from StartPalette to EndPalette, each component rounded toward its start.
void ComputeFadeStep(PALETTE_PTR StartPalette, PALETTE_PTR EndPalette, std::int16_t Start, std::int16_t Length,
                     std::int32_t NumSteps, std::int32_t CurrentStep, PALETTE_PTR FadeStepPalette);
// Fades the DAC block from StartPalette to EndPalette over about Milliseconds
// (60 steps a second; at most 128 entries written per retrace).
void FadePaletteBlock(PALETTE_PTR StartPalette, PALETTE_PTR EndPalette, std::int16_t Start, std::int16_t Length,
                      std::int16_t Milliseconds);
// Rotation 1 moves every colour of the block to the next lower entry and the
// first to the last; -1 the other way. Rotation must be >= -Length.
void RotatePaletteBlock(PALETTE_PTR Palette, std::int16_t Start, std::int16_t Length, std::int16_t Rotation);

}  // namespace brelk
