/*
 * Draws a picture of palette indices into an SDL window, scaled without smoothing to a centred 4:3
 * box, with an optional notice in a band across the middle. present draws the rows that shown_
 * reports as changed; set_notice redraws the kept picture's rows under the old and new bands. Both
 * go through draw_rows, where fit must run first: it rebuilds the box, maps, colours and band when
 * the surface or the picture's size changes. Pixels are written as 32-bit values, into a shadow
 * surface if the window's own pixels have another size, and put_on_screen then shows the collected
 * rectangles.
 */
#include "host/window/presenter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/rom_data.h"

namespace host::window {

namespace {

// What each pixel of the band shows.
constexpr std::uint8_t kBand = 0;    // the picture, darkened and tinted blue
constexpr std::uint8_t kText = 1;    // the notice's characters
constexpr std::uint8_t kShadow = 2;  // their shadow
constexpr std::uint8_t kEdge = 3;    // a line along the band's top and bottom

}  // namespace

// The largest centred 4:3 box that fits; the shapes are compared by cross-multiplying, so nothing
// is rounded. For 1920x1080, 5760 is at least 4320, so the height decides: 1440x1080 at x 240. A
// window one pixel wide still gets a box one pixel high.
Rect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Rect r;
  if (static_cast<long>(width) * 3 >= static_cast<long>(height) * 4) {
    r.h = height;
    r.w = std::max(1, static_cast<int>(static_cast<long>(height) * 4 / 3));
  } else {
    r.w = width;
    r.h = std::max(1, static_cast<int>(static_cast<long>(width) * 3 / 4));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// Each destination pixel takes the source pixel under its centre, (d + 1/2) * source / dest, with
// both sides doubled to stay in whole numbers: 2 pixels over 3 give 0, 1, 1. The result never
// decreases, which map_columns and map_rows rely on to treat equal entries as one run.
std::vector<int> nearest_map(int source, int dest) {
  std::vector<int> map(static_cast<std::size_t>(std::max(dest, 0)));
  for (int d = 0; d < dest; ++d) {
    const long s = (2L * d + 1) * source / (2L * dest);
    map[static_cast<std::size_t>(d)] = static_cast<int>(std::min<long>(s, source - 1));
  }
  return map;
}

Presenter::Presenter(SDL_Window* window) : window_(window) {}

Presenter::~Presenter() {
  // Only the shadow is the presenter's to free; the window's surface belongs to SDL.
  if (shadow_) SDL_FreeSurface(shadow_);
}

bool Presenter::present(const pc::Picture& picture) {
  // Drawing indexes the pixels by width and height without further checks, so a picture with too
  // few of them is turned away here.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return false;
  }
  if (!shown_.take(picture, full_redraw_)) return false;
  draw_rows(picture, shown_.rows(), shown_.whole());
  full_redraw_ = false;
  ++frames_drawn_;
  return true;
}

void Presenter::draw_rows(const pc::Picture& picture, const std::vector<bool>& changed, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // After a refit the flags of changed rows are not enough, as each row may now lie elsewhere in
  // the window.
  if (fit(surface, picture)) whole = true;
  if (box_.w <= 0 || box_.h <= 0) return;
  SDL_Surface* target = shadow_ ? shadow_ : surface;
  map_palette(picture, target->format);

  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  rects_.clear();
  if (whole) {
    draw_borders(target);
    // One rectangle covers borders and picture together, so draw_picture_rows is told not to
    // collect its own.
    rects_.push_back(SDL_Rect{0, 0, surface_w_, surface_h_});
    draw_picture_rows(target, picture, std::vector<bool>(static_cast<std::size_t>(picture.height), true), false);
  } else {
    draw_picture_rows(target, picture, changed, true);
  }
  // SDL does not blit a locked surface, so the unlock comes before put_on_screen.
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  put_on_screen(surface);
}

// The remembered sizes and format are the key to everything computed here: while they match, the
// maps, colours and band stay valid. Returning true makes draw_rows paint the whole surface.
bool Presenter::fit(SDL_Surface* surface, const pc::Picture& picture) {
  if (surface->w == surface_w_ && surface->h == surface_h_ && surface->format->format == surface_format_ &&
      picture.width == picture_w_ && picture.height == picture_h_) {
    return false;
  }
  surface_w_ = surface->w;
  surface_h_ = surface->h;
  surface_format_ = surface->format->format;
  picture_w_ = picture.width;
  picture_h_ = picture.height;
  box_ = letterbox(surface_w_, surface_h_);
  map_columns();
  map_rows();
  if (shadow_) {
    SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
  }
  // The row code stores whole Uint32 pixels, which fits only surfaces with four bytes per pixel;
  // blitting the shadow converts to the window's format.
  if (surface->format->BytesPerPixel != 4) {
    shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_w_, surface_h_, 32, SDL_PIXELFORMAT_XRGB8888);
  }
  mapped_valid_ = false;  // the pixel format may be another
  const SDL_PixelFormat* format = (shadow_ ? shadow_ : surface)->format;
  text_colour_ = SDL_MapRGB(format, 0xFF, 0xFF, 0xFF);
  shadow_colour_ = SDL_MapRGB(format, 0, 0, 0);
  edge_colour_ = SDL_MapRGB(format, 0x60, 0x70, 0xB0);
  tint_colour_ = SDL_MapRGB(format, 0x10, 0x18, 0x40);
  // The bits that carry colour; draw_band_row leaves the remaining bits of a pixel as they were.
  channels_ = format->Rmask | format->Gmask | format->Bmask;
  lay_out_band();
  return true;
}

void Presenter::lay_out_band() {
  band_ = {};
  band_pattern_.clear();
  if (notice_.empty() || box_.w <= 0 || box_.h <= 0) return;
  const int length = static_cast<int>(notice_.size());
  // One step of scale for each whole 320x240 in the box, then less until the text fits. A
  // 1440x1080 box starts at 4; 50 characters would need 1600 pixels, so they are drawn at 3, 1200
  // wide. At scale 1 a longer notice is cut off at both ends by the clipping in paint.
  int scale = std::max(1, std::min(box_.w / 320, box_.h / 240));
  while (scale > 1 && length * 8 * scale > box_.w) --scale;
  // The characters, with room of half a character above and below.
  band_.w = box_.w;
  band_.h = std::min(16 * scale, box_.h);
  band_.x = box_.x;
  band_.y = box_.y + (box_.h - band_.h) / 2;
  band_pattern_.assign(static_cast<std::size_t>(band_.w) * static_cast<std::size_t>(band_.h), kBand);
  const int text_x = (band_.w - length * 8 * scale) / 2;
  const int text_y = (band_.h - 8 * scale) / 2;
  // Fills a square of size pixels, in coordinates relative to the band and clipped to it.
  auto paint = [this](int x, int y, int size, std::uint8_t what) {
    for (int py = std::max(y, 0); py < std::min(y + size, band_.h); ++py) {
      for (int px = std::max(x, 0); px < std::min(x + size, band_.w); ++px) {
        std::uint8_t& at = band_pattern_[static_cast<std::size_t>(py) * static_cast<std::size_t>(band_.w) +
                                         static_cast<std::size_t>(px)];
        // Text goes over anything, while a shadow takes only plain band, so it spoils neither the
        // edge lines nor a neighbouring character.
        if (what == kText || at == kBand) at = what;
      }
    }
  };
  const int edge = std::max(1, scale / 2);
  for (int y = 0; y < band_.h; ++y) {
    if (y >= edge && y < band_.h - edge) continue;
    std::fill_n(band_pattern_.begin() + static_cast<std::ptrdiff_t>(y) * band_.w, band_.w, kEdge);
  }
  const auto& font = pc::font8x8();
  for (const std::uint8_t what : {kShadow, kText}) {
    const int offset = what == kShadow ? scale : 0;  // the shadow: one character pixel down and right
    for (int i = 0; i < length; ++i) {
      const pc::Glyph& glyph = font[static_cast<unsigned char>(notice_[static_cast<std::size_t>(i)])];
      for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          // The highest bit of a glyph's row is its leftmost pixel.
          if (!(glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx))) continue;
          paint(text_x + (i * 8 + gx) * scale + offset, text_y + gy * scale + offset, scale, what);
        }
      }
    }
  }
}

// Here y is a row of the surface and must lie within the band, and row points at the box's left
// edge. The picture's pixels are darkened in place, so they must be freshly drawn: a second pass
// over the same row would darken it again.
void Presenter::draw_band_row(Uint32* row, int y) const {
  const std::uint8_t* pattern = band_pattern_.data() + static_cast<std::size_t>(y - band_.y) * static_cast<std::size_t>(band_.w);
  for (int x = 0; x < band_.w; ++x) {
    switch (pattern[x]) {
      case kText:
        row[x] = text_colour_;
        break;
      case kShadow:
        row[x] = shadow_colour_;
        break;
      case kEdge:
        row[x] = edge_colour_;
        break;
      default: {
        // A quarter of each colour channel (each a byte of the pixel, so
        // that no channel carries into the next), and the tint.
        const Uint32 p = row[x];
        // The mask drops the bits that the shift brought in from the neighbouring byte. A blue
        // byte of 0xC8 becomes 0x32, and 0x72 with the tint; the most it can reach is 0x3F + 0x40
        // = 0x7F.
        const Uint32 dark = ((p >> 2) & 0x3F3F3F3Fu) + (tint_colour_ & channels_);
        row[x] = (dark & channels_) | (p & ~channels_);
        break;
      }
    }
  }
}

// top and bottom are surface rows, bottom exclusive. Marks are only added, so calls for several
// bands build up in the same flags, which need picture_h_ entries.
void Presenter::mark_rows_under(int top, int bottom, std::vector<bool>& rows) const {
  for (int py = 0; py < picture_h_; ++py) {
    const int first = box_.y + y_first_[static_cast<std::size_t>(py)];
    const int last = box_.y + y_first_[static_cast<std::size_t>(py) + 1];
    if (first < bottom && last > top) rows[static_cast<std::size_t>(py)] = true;
  }
}

void Presenter::set_notice(std::string_view text) {
  if (text == notice_) return;
  // Taken before lay_out_band replaces the band, or the rows it covered could not be restored.
  const Rect before = notice_band();
  notice_ = text;
  lay_out_band();
  // The picture shown is drawn again under the band that goes and the one
  // that comes.
  const pc::Picture* shown = shown_.picture();
  // The row maps must match the kept picture. If they do not, the text is only stored, and fit
  // lays out the band when it next adopts a new size.
  if (!shown || picture_w_ != shown->width || picture_h_ != shown->height) return;
  std::vector<bool> rows(static_cast<std::size_t>(shown->height), false);
  for (const Rect& band : {before, notice_band()}) {
    if (band.h > 0) mark_rows_under(band.y, band.y + band.h, rows);
  }
  draw_rows(*shown, rows, full_redraw_);
}

void Presenter::map_columns() {
  x_map_ = nearest_map(picture_w_, box_.w);
  // The box columns in runs that show the same picture column.
  x_runs_.clear();
  for (int bx = 0; bx < box_.w; ++bx) {
    const int px = x_map_[static_cast<std::size_t>(bx)];
    if (!x_runs_.empty() && x_runs_.back().column == px) {
      ++x_runs_.back().count;
    } else {
      x_runs_.push_back(XRun{px, 1});
    }
  }
  x_uniform_ = 0;  // every run as long as the first (a whole-number scale): its length
  // Counting the runs matters: 640 columns in a box of 320 give runs that are all 1 long, yet skip
  // every other column, and draw_head_row's uniform loops read the columns one after another. 320
  // columns in 1280 give a uniform 4; in 1440 the runs are a mix of 4 and 5, so the length stays
  // 0.
  if (!x_runs_.empty() && x_runs_.size() == static_cast<std::size_t>(picture_w_) &&
      std::all_of(x_runs_.begin(), x_runs_.end(), [&](const XRun& r) { return r.count == x_runs_[0].count; })) {
    x_uniform_ = x_runs_[0].count;
  }
}

void Presenter::map_rows() {
  const std::vector<int> y_map = nearest_map(picture_h_, box_.h);
  // Row py covers the box lines from y_first_[py] up to, but not including, y_first_[py + 1]. The
  // extra last entry stays at box_.h and closes the last row.
  y_first_.assign(static_cast<std::size_t>(picture_h_) + 1, box_.h);
  // Going from the bottom up leaves each row with its topmost line.
  for (int by = box_.h - 1; by >= 0; --by) y_first_[static_cast<std::size_t>(y_map[static_cast<std::size_t>(by)])] = by;
  // Rows a small window shows no line of take the next row's start.
  for (int py = picture_h_ - 1; py >= 0; --py) {
    y_first_[static_cast<std::size_t>(py)] =
        std::min(y_first_[static_cast<std::size_t>(py)], y_first_[static_cast<std::size_t>(py) + 1]);
  }
}

void Presenter::draw_borders(SDL_Surface* target) const {
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  const auto pitch = static_cast<std::size_t>(target->pitch);
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  for (int y = 0; y < surface_h_; ++y) {
    // Rows are found through the pitch, which counts bytes and may be more than the width times
    // four.
    auto* row = reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(y) * pitch);
    if (y < box_.y || y >= box_.y + box_.h) {
      std::fill(row, row + surface_w_, black);
    } else {
      std::fill(row, row + box_.x, black);
      std::fill(row + box_.x + box_.w, row + surface_w_, black);
    }
  }
}

void Presenter::draw_picture_rows(SDL_Surface* target, const pc::Picture& picture, const std::vector<bool>& rows,
                                  bool collect_rects) {
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  const auto pitch = static_cast<std::size_t>(target->pitch);
  const auto pw = static_cast<std::size_t>(picture.width);
  const auto line_bytes = static_cast<std::size_t>(box_.w) * sizeof(Uint32);
  for (int py = 0; py < picture.height; ++py) {
    if (!rows[static_cast<std::size_t>(py)]) continue;
    const int first = y_first_[static_cast<std::size_t>(py)];
    const int last = y_first_[static_cast<std::size_t>(py) + 1];
    // A row with an empty range has no line in a small window, and so nothing to draw or report.
    if (first >= last) continue;
    // The first window row showing this line is drawn through the palette,
    // the others are copies of it.
    const std::uint8_t* src = picture.pixels.data() + static_cast<std::size_t>(py) * pw;
    auto* head = reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(box_.y + first) * pitch) + box_.x;
    draw_head_row(src, head);
    for (int by = first + 1; by < last; ++by) {
      auto* row = reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(box_.y + by) * pitch) + box_.x;
      std::memcpy(row, head, line_bytes);
    }
    // The band over the rows just drawn (after the copies, which the head row is the source of).
    if (band_.h > 0 && box_.y + first < band_.y + band_.h && box_.y + last > band_.y) {
      // A picture row may reach beyond the band's top or bottom, so only the lines inside both are
      // tinted.
      for (int y = std::max(box_.y + first, band_.y); y < std::min(box_.y + last, band_.y + band_.h); ++y) {
        draw_band_row(reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(y) * pitch) + box_.x, y);
      }
    }
    if (collect_rects) {
      // Neighbouring changed rows share one rectangle.
      if (!rects_.empty() && rects_.back().y + rects_.back().h == box_.y + first) {
        rects_.back().h += last - first;
      } else {
        rects_.push_back(SDL_Rect{box_.x, box_.y + first, box_.w, last - first});
      }
    }
  }
}

void Presenter::put_on_screen(SDL_Surface* surface) {
  if (shadow_) {
    for (SDL_Rect r : rects_) {
      // The blit writes the clipped rectangle back into its destination argument, so it gets a
      // copy and rects_ reaches the update below unchanged.
      SDL_Rect d = r;
      SDL_BlitSurface(shadow_, &r, surface, &d);
    }
  }
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void Presenter::draw_head_row(const std::uint8_t* src, Uint32* head) const {
  // One palette lookup per picture pixel, stored over the box columns that show it.
  const Uint32* palette = mapped_palette_.data();
  // Each path fills exactly box_.w pixels. The common whole-number scales have loops of their own;
  // any other length, and 0 for mixed runs, goes through x_runs_.
  switch (x_uniform_) {
    case 2:
      for (int px = 0; px < picture_w_; ++px, head += 2) head[0] = head[1] = palette[src[px]];
      return;
    case 3:
      for (int px = 0; px < picture_w_; ++px, head += 3) head[0] = head[1] = head[2] = palette[src[px]];
      return;
    case 4:
      for (int px = 0; px < picture_w_; ++px, head += 4) head[0] = head[1] = head[2] = head[3] = palette[src[px]];
      return;
    default:
      for (const XRun& run : x_runs_) {
        const Uint32 c = palette[src[run.column]];
        for (int k = 0; k < run.count; ++k) *head++ = c;
      }
      return;
  }
}

void Presenter::map_palette(const pc::Picture& picture, const SDL_PixelFormat* format) {
  if (mapped_valid_ && mapped_from_ == picture.palette) return;
  // Only the entries whose colour changed, unless the format is new.
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint32_t rgb = picture.palette[i];
    // After fit has cleared mapped_valid_, even an unchanged colour is mapped again, since its
    // pixel value may differ in the new format.
    if (mapped_valid_ && mapped_from_[i] == rgb) continue;
    // The casts keep the low byte of each shift: 0x123456 gives red 0x12, green 0x34 and blue
    // 0x56.
    mapped_palette_[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                    static_cast<Uint8>(rgb));
    mapped_from_[i] = rgb;
  }
  mapped_valid_ = true;
}

}  // namespace host::window
