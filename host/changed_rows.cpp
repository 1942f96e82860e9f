/*
 * Works out which rows of a new picture need drawing and keeps a copy of the picture on screen.
 * ShownPicture::take has find_changed_rows compare the two, then copies over the rows whose pixels
 * differ and rebuilds their colour sets. Those sets must describe the stored pixels, because the
 * next palette change is judged by them instead of by the pixels.
 */
#include "host/changed_rows.h"

#include <algorithm>
#include <cstring>

namespace host {

ColourSet colours_of(const std::uint8_t* row, std::size_t width) {
  ColourSet set;
  for (std::size_t x = 0; x < width; ++x) set.add(row[x]);
  return set;
}

bool find_changed_rows(const pc::Picture& shown, const pc::Picture& next, std::vector<bool>& changed,
                       const std::vector<ColourSet>* shown_colours) {
  const auto rows = static_cast<std::size_t>(std::max(next.height, 0));
  if (shown.width != next.width || shown.height != next.height ||
      shown.pixels.size() != next.pixels.size()) {
    changed.assign(rows, true);
    return rows > 0;
  }
  changed.assign(rows, false);
  const bool any_colour = shown.palette != next.palette;
  ColourSet colour_changed;
  if (any_colour) {
    for (std::size_t i = 0; i < 256; ++i) {
      // If only entry 70 differs, add sets bit 6 of bits[1], as 70 >> 6 is 1 and 70 & 63 is 6.
      if (shown.palette[i] != next.palette[i]) colour_changed.add(static_cast<std::uint8_t>(i));
    }
  }
  // A list with another number of rows is ignored, and the row's pixels are scanned instead.
  const bool use_sets = shown_colours && shown_colours->size() == rows;
  // Version 0 never counts as a match, so such pictures are compared byte by byte.
  const bool same_pixels = next.pixel_version != 0 && next.pixel_version == shown.pixel_version;
  if (same_pixels && !any_colour) return false;
  bool any = false;
  const auto width = static_cast<std::size_t>(next.width);
  for (std::size_t y = 0; y < rows; ++y) {
    const std::uint8_t* a = shown.pixels.data() + y * width;
    const std::uint8_t* b = next.pixels.data() + y * width;
    bool row = !same_pixels && std::memcmp(a, b, width) != 0;
    if (!row && any_colour) {
      // The pixels are as shown: the row changes if it uses a changed entry.
      row = use_sets ? (*shown_colours)[y].meets(colour_changed) : colours_of(b, width).meets(colour_changed);
    }
    changed[y] = row;
    any = any || row;
  }
  return any;
}

bool ShownPicture::take(const pc::Picture& picture, bool whole) {
  whole_ = whole || !have_shown_ || picture.width != shown_.width || picture.height != shown_.height;
  if (whole_) {
    rows_.assign(static_cast<std::size_t>(std::max(picture.height, 0)), true);
  } else if (!find_changed_rows(shown_, picture, rows_, &shown_colours_)) {
    // Pixels and palette count as equal here, so shown_ stays as it is and rows_ is all false.
    return false;
  }
  // Keep what is now on screen, and the entries each row uses. Only changed
  // rows need copying.
  const auto w = static_cast<std::size_t>(std::max(picture.width, 0));
  if (whole_) {
    shown_ = picture;
    shown_colours_.resize(rows_.size());
    for (std::size_t y = 0; y < rows_.size(); ++y) shown_colours_[y] = colours_of(picture.pixels.data() + y * w, w);
  } else if (picture.pixel_version != 0 && picture.pixel_version == shown_.pixel_version) {
    // Rows may be flagged, but the stored pixels and their colour sets still hold.
    shown_.palette = picture.palette;  // the colours alone changed
  } else {
    shown_.palette = picture.palette;
    shown_.pixel_version = picture.pixel_version;
    for (std::size_t y = 0; y < rows_.size(); ++y) {
      if (!rows_[y]) continue;
      const std::uint8_t* src = picture.pixels.data() + y * w;
      std::uint8_t* dst = shown_.pixels.data() + y * w;
      if (std::memcmp(dst, src, w) == 0) continue;  // changed by the palette alone
      std::memcpy(dst, src, w);
      shown_colours_[y] = colours_of(src, w);
    }
  }
  have_shown_ = true;
  return true;
}

}  // namespace host
