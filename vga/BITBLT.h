// Module BITBLT: the three bitmap forms (linear, planar, video memory), the
// rectangle record, the converters from linear bitmaps and the blitters.
//
// Each bitmap is one block: a fixed header followed directly by its bytes
// (pixels, or the map masks of a video-memory bitmap), reached with Data()
// or MapMaskData(). The headers have the byte layout of the stored records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vga/DOSAPI.h"

namespace brelk {

// One byte per pixel, a palette index, row after row; 0 is transparent.
// Drawn at (x, y), the top-left pixel lands at (x - OriginX, y - OriginY).
struct LINEAR_BITMAP {
  std::uint16_t Width;   // pixels
  std::uint16_t Height;  // rows
  std::int16_t OriginX;  // hot spot
  std::int16_t OriginY;
  // Followed by Width x Height pixel bytes.
  unsigned char* Data() { return reinterpret_cast<unsigned char*>(this) + sizeof(LINEAR_BITMAP); }
  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(this) + sizeof(LINEAR_BITMAP); }
};
static_assert(sizeof(LINEAR_BITMAP) == 8);
static_assert(offsetof(LINEAR_BITMAP, Width) == 0 && offsetof(LINEAR_BITMAP, Height) == 2);
static_assert(offsetof(LINEAR_BITMAP, OriginX) == 4 && offsetof(LINEAR_BITMAP, OriginY) == 6);

// Storage for a linear bitmap held in the program (an art asset): the 8-byte
// header directly followed by its N = Width x Height pixels. It converts to
// the LINEAR_BITMAP pointer the converters and blitters take:
//   LINEAR_BITMAP_DATA<16 * 16> TILE0 = {{16, 16, 0, 0}, {...}};
//   BltLinear(TILE0, x, y, Screen);
template <std::size_t N>
struct LINEAR_BITMAP_DATA {
  LINEAR_BITMAP Header;
  unsigned char Pixels[N];

  operator LINEAR_BITMAP*() {
    static_assert(offsetof(LINEAR_BITMAP_DATA, Pixels) == sizeof(LINEAR_BITMAP));
    return &Header;
  }
  operator const LINEAR_BITMAP*() const {
    static_assert(offsetof(LINEAR_BITMAP_DATA, Pixels) == sizeof(LINEAR_BITMAP));
    return &Header;
  }
};

// Pixels sorted by plane: plane 0 (all rows), then planes 1, 2, 3. Plane p
// holds bitmap columns p, p+4, p+8, ... of each row; padding pixels are 0.
struct PLANAR_BITMAP {
  std::uint16_t Width;   // bytes per row of one plane: 4-pixel columns
  std::uint16_t Height;  // rows
  std::int16_t OriginX;
  std::int16_t OriginY;
  // Followed by 4 x Width x Height bytes.
  unsigned char* Data() { return reinterpret_cast<unsigned char*>(this) + sizeof(PLANAR_BITMAP); }
  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(this) + sizeof(PLANAR_BITMAP); }
};
static_assert(sizeof(PLANAR_BITMAP) == 8);
static_assert(offsetof(PLANAR_BITMAP, OriginX) == 4 && offsetof(PLANAR_BITMAP, OriginY) == 6);

// Pixels in video memory: Width x Height consecutive addresses from
// VideoDataOffset, row after row; plane p at row r, group g holds pixel
// 4g + p of row r. The record holds one map mask per group (bit p set when
// plane p's pixel is not 0).
struct VIDEO_MEM_BITMAP {
  std::uint16_t Width;   // 4-pixel groups per row
  std::uint16_t Height;  // rows
  std::int16_t OriginX;
  std::int16_t OriginY;
  std::uint16_t VideoDataOffset;
  // Followed by Width x Height map-mask bytes, row-major.
  unsigned char* MapMaskData() { return reinterpret_cast<unsigned char*>(this) + sizeof(VIDEO_MEM_BITMAP); }
  const unsigned char* MapMaskData() const {
    return reinterpret_cast<const unsigned char*>(this) + sizeof(VIDEO_MEM_BITMAP);
  }
};
static_assert(sizeof(VIDEO_MEM_BITMAP) == 10);
static_assert(offsetof(VIDEO_MEM_BITMAP, VideoDataOffset) == 8);

// Columns Left .. Right-1 and rows Top .. Bottom-1.
struct RECT {
  std::int16_t Top;
  std::int16_t Left;
  std::int16_t Bottom;
  std::int16_t Right;
};
static_assert(sizeof(RECT) == 8);

// ---- Conversion (results come from farmalloc; the caller farfrees them) ----

// NULL when the allocation fails.
PLANAR_BITMAP* LinearToPlanar(LINEAR_BITMAP* LinearBM);
// Copies the pixels into video memory from address Storage (not 0) and
// returns the record, or NULL when the allocation fails (then nothing has been
// written). If Length is not NULL it receives the number of addresses used.
// Leaves the map mask selecting plane 3.
VIDEO_MEM_BITMAP* LinearToVideoMemory(LINEAR_BITMAP* LinearBM, std::uint16_t Storage, std::uint16_t* Length);

// ---- Blitters: (x, y) is the screen position of the hot spot ----
// The planar and video-memory blitters draw into unchained video memory from
// address PageOffset (a line is GScreenVirtualWidth / 4 addresses); the
// linear ones onto a linear screen at ScreenBase (stride GScreenVirtualWidth).
// The unclipped ones do no bounds checking; addresses wrap at 16 bits.

void BltPlanar(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset);
void BltPlanarNoTransparent(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset);
void BltPlanarClipRect(PLANAR_BITMAP* PlanarBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset,
                       RECT* ClipRect);
void BltLinear(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase);
void BltLinearNoTransparent(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase);
void BltLinearClipRect(LINEAR_BITMAP* LinearBM, std::int16_t x, std::int16_t y, unsigned char* ScreenBase,
                       RECT* ClipRect);
// Draws on the 4-pixel group of x - OriginX (truncated toward zero) through
// the latches, four pixels per access. Leaves write mode 0.
void BltVideoMem(VIDEO_MEM_BITMAP* VideoBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset);
void BltVideoMemNoTransparent(VIDEO_MEM_BITMAP* VideoBM, std::int16_t x, std::int16_t y, std::uint16_t PageOffset);

}  // namespace brelk
