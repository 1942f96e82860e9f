/*
 * Enlarges a square of palette indices by repeating each one as a factor x factor block of RGBA
 * pixels.
 */
#include "host/icon_image.h"

namespace host {

std::vector<std::uint8_t> icon_rgba(const unsigned char* pixels, int size, const IconPalette& palette,
                                    int factor) {
  if (!pixels || size <= 0 || factor <= 0) return {};
  const int side = size * factor;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(side) * side * 4, 0);
  // The DAC's 6 bits to 8, as a monitor shows them.
  auto eight_bit = [](std::uint8_t v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); };
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const unsigned char index = pixels[(y / factor) * size + x / factor];
      // The buffer starts zeroed, so a skipped pixel keeps alpha 0.
      if (index == 0) continue;
      const auto& colour = palette[index];
      std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * side + x) * 4];
      px[0] = eight_bit(colour[0]);
      px[1] = eight_bit(colour[1]);
      px[2] = eight_bit(colour[2]);
      px[3] = 255;
    }
  }
  return rgba;
}

}  // namespace host
