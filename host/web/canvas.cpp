#include "host/web/canvas.h"

#include <algorithm>
#include <array>
#include <cstddef>

extern "C" {
// Shows rows `first` to `first + rows - 1` of `width` x `height` RGBA
// pixels on the canvas, which takes that size.
void web_draw(const std::uint8_t* rgba, int width, int height, int first, int rows);
}

namespace host::web {

bool Canvas::draw(const pc::Picture& p) {
  if (!shown_.take(p, false)) return false;
  const std::vector<bool>& rows = shown_.rows();
  const auto first = static_cast<std::size_t>(std::find(rows.begin(), rows.end(), true) - rows.begin());
  const auto last = static_cast<std::size_t>(rows.rend() - std::find(rows.rbegin(), rows.rend(), true));
  const auto width = static_cast<std::size_t>(p.width);
  // The palette as the canvas's pixels (bytes R, G, B, 255 in memory, on
  // WebAssembly's little-endian memory), then a look-up a pixel.
  std::array<std::uint32_t, 256> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::uint32_t rgb = p.palette[i];
    colours[i] = 0xff000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
  }
  rgba_.resize(p.pixels.size());
  for (std::size_t i = first * width; i < last * width; ++i) rgba_[i] = colours[p.pixels[i]];
  web_draw(reinterpret_cast<const std::uint8_t*>(rgba_.data()), p.width, p.height, static_cast<int>(first),
           static_cast<int>(last - first));
  return true;
}

}  // namespace host::web
