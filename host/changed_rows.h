// Which rows of the monitor's picture look different from the picture a
// front end shows: their DAC indices differ, or they use a palette entry
// whose colour changed. The window's presenter and the page draw only
// those rows, so a still screen, or one whose colours alone step (the
// shields at a prompt), costs next to nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/vga/vga.h"

namespace host {

// A set of DAC indices (the palette entries a picture row uses).
struct ColourSet {
  std::array<std::uint64_t, 4> bits{};
  void add(std::uint8_t index) { bits[index >> 6] |= std::uint64_t{1} << (index & 63); }
  bool contains(std::uint8_t index) const { return (bits[index >> 6] >> (index & 63)) & 1; }
  bool meets(const ColourSet& other) const {
    return ((bits[0] & other.bits[0]) | (bits[1] & other.bits[1]) | (bits[2] & other.bits[2]) |
            (bits[3] & other.bits[3])) != 0;
  }
};
// The entries used by `width` pixels from `row`.
ColourSet colours_of(const std::uint8_t* row, std::size_t width);

// The rows of `next` that look different from `shown`, into `changed`
// (resized to the picture's rows; all rows when the sizes differ); returns
// whether any row changed. `shown_colours`, if given, holds the entries each row of
// `shown` uses (one set a row), so that a palette change costs a test per
// row instead of a look at every pixel. Pixels of the same version
// (Picture::pixel_version) are not compared.
bool find_changed_rows(const pc::Picture& shown, const pc::Picture& next, std::vector<bool>& changed,
                       const std::vector<ColourSet>* shown_colours = nullptr);

// The picture a front end shows, kept row by row with the entries each row
// uses: each new picture taken gives the rows to draw, and only those rows
// are copied.
class ShownPicture {
 public:
  // Takes `picture` as the one shown from now on; `whole` (or a first
  // picture, or one of another size) has every row drawn. Returns whether
  // any row is to be drawn; rows() says which.
  bool take(const pc::Picture& picture, bool whole);
  const std::vector<bool>& rows() const { return rows_; }
  // Whether the last picture taken is to be drawn whole.
  bool whole() const { return whole_; }
  // The picture shown (the last one taken), if one was taken.
  const pc::Picture* picture() const { return have_shown_ ? &shown_ : nullptr; }

 private:
  pc::Picture shown_;
  bool have_shown_ = false;
  bool whole_ = false;
  std::vector<ColourSet> shown_colours_;  // the entries each row of shown_ uses
  std::vector<bool> rows_;
};

}  // namespace host
