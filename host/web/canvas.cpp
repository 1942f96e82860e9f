#include "host/web/canvas.h"

#include <algorithm>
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
  rgba_.resize(p.pixels.size() * 4);
  std::uint8_t* out = rgba_.data() + first * width * 4;
  for (std::size_t i = first * width; i < last * width; ++i) {
    const std::uint32_t rgb = p.palette[p.pixels[i]];
    out[0] = static_cast<std::uint8_t>(rgb >> 16);
    out[1] = static_cast<std::uint8_t>(rgb >> 8);
    out[2] = static_cast<std::uint8_t>(rgb);
    out[3] = 255;
    out += 4;
  }
  web_draw(rgba_.data(), p.width, p.height, static_cast<int>(first), static_cast<int>(last - first));
  return true;
}

}  // namespace host::web
