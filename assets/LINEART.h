// Art drawn as text. Every asset of the game is written in its source as a
// grid of characters, one character per pixel, with a legend that gives the
// palette index of each character. At compile time the grid becomes a stored
// linear bitmap: the 8-byte header (Width, Height, OriginX, OriginY) directly
// followed by Width x Height pixel bytes, top row first. A grid whose rows
// differ in length from the declared width, or that uses a character missing
// from the legend, does not compile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "vga/BITBLT.h"

namespace brelk {

// One legend entry: the character used in the grid and the palette index it stands for.
struct ArtInk {
  char Symbol;
  unsigned char Color;
};

// The stored form of a W x H linear bitmap; it converts to LINEAR_BITMAP *.
template <unsigned W, unsigned H>
using LinearArt = LINEAR_BITMAP_DATA<std::size_t{W} * H>;

namespace art_detail {

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Not constexpr on purpose: reaching it while evaluating a constant is a compile error.
inline void BadArt(const char*) {}

constexpr unsigned char Ink(char symbol, std::initializer_list<ArtInk> legend) {
  for (const ArtInk& ink : legend)
    if (ink.Symbol == symbol) return ink.Color;
  BadArt("character not in the legend");
  return 0;
}

}  // namespace art_detail

// Builds the stored bitmap from `rows` (H strings of W characters each) and
// `legend`. The origin is (0, 0), as for every asset of the game.
template <unsigned W, unsigned H>
constexpr LinearArt<W, H> MakeLinearArt(const char* const (&rows)[H], std::initializer_list<ArtInk> legend) {
  static_assert(W > 0 && H > 0 && W < 65536 && H < 65536, "a bitmap has 16-bit dimensions");
  static_assert(sizeof(LinearArt<W, H>::Header) == 8 && sizeof(LinearArt<W, H>::Pixels) == std::size_t{W} * H,
                "the header is followed by exactly W x H pixels");
  LinearArt<W, H> art{};
  art.Header = {static_cast<std::uint16_t>(W), static_cast<std::uint16_t>(H), 0, 0};
  for (unsigned r = 0; r < H; ++r) {
    if (art_detail::Length(rows[r]) != W) art_detail::BadArt("row length differs from the width");
    for (unsigned c = 0; c < W; ++c)
      art.Pixels[std::size_t{r} * W + c] = art_detail::Ink(rows[r][c], legend);
  }
  return art;
}

}  // namespace brelk
