// The program's icon as a picture a front end can hand to its platform:
// the icon's palette indices in the VGA's default palette, turned into
// RGBA and scaled up by a whole factor (index 0 transparent, as in every
// sprite of the game). The window gives it to SDL, the page to the
// browser as its favicon.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host {

using IconPalette = std::array<std::array<std::uint8_t, 3>, 256>;  // 6-bit DAC values

// `size` x `size` indices at `pixels`, each `factor` x `factor` RGBA
// pixels of the result, rows top to bottom: (size * factor)^2 * 4 bytes.
std::vector<std::uint8_t> icon_rgba(const unsigned char* pixels, int size, const IconPalette& palette,
                                    int factor);

}  // namespace host
