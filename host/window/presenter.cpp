/*
 * Turns a palette picture into window pixels through maps that are kept between frames. present()
 * asks shown_ which rows changed, and draw_rows() then calls fit() to refresh the maps, converts
 * the palette, writes the pixels and puts the touched rectangles on screen. fit() has to come
 * first, because it may replace the shadow surface and so decides which surface is drawn to and in
 * which pixel format.
 */
#include "host/window/presenter.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host::window {

// Comparing width * 3 with height * 4 tells which side limits the box. A 1000x600 window gives
// 3000 >= 2400, so the height limits: the box is 800x600 at x = 100, y = 0. An empty window gives
// an empty box, which draw_rows() refuses to draw.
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

std::vector<int> nearest_map(int source, int dest) {
  std::vector<int> map(static_cast<std::size_t>(std::max(dest, 0)));
  for (int d = 0; d < dest; ++d) {
    // The centre of destination sample d is (d + 1/2) * source / dest, doubled to stay in
    // integers. With 320 onto 960, d = 2 gives 1600 / 1920 = 0 and d = 3 gives 2240 / 1920 = 1, so
    // three samples show each column.
    const long s = (2L * d + 1) * source / (2L * dest);
    map[static_cast<std::size_t>(d)] = static_cast<int>(std::min<long>(s, source - 1));
  }
  return map;
}

Presenter::Presenter(SDL_Window* window) : window_(window) {}

// Only the shadow is freed: the window surface belongs to SDL, and the window to the caller.
Presenter::~Presenter() {
  if (shadow_) SDL_FreeSurface(shadow_);
}

bool Presenter::present(const pc::Picture& picture) {
  // A picture holds one palette index per pixel; one with too few of them is refused before the
  // row loops read past its end.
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
  // New maps move the picture within the window, so the changed rows alone would not be enough.
  if (fit(surface, picture)) whole = true;
  if (box_.w <= 0 || box_.h <= 0) return;
  SDL_Surface* target = shadow_ ? shadow_ : surface;
  map_palette(picture, target->format);

  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  rects_.clear();
  if (whole) {
    draw_borders(target);
    // One rectangle covers the borders too, so the rows need not collect their own.
    rects_.push_back(SDL_Rect{0, 0, surface_w_, surface_h_});
    draw_picture_rows(target, picture, std::vector<bool>(static_cast<std::size_t>(picture.height), true), false);
  } else {
    draw_picture_rows(target, picture, changed, true);
  }
  // SDL does not allow a blit from a locked surface, so this comes before put_on_screen().
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  put_on_screen(surface);
}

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
  // The drawing code writes Uint32 pixels. For any other pixel size it draws into a 32-bit shadow,
  // and the blit in put_on_screen() converts.
  if (surface->format->BytesPerPixel != 4) {
    shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface_w_, surface_h_, 32, SDL_PIXELFORMAT_XRGB8888);
  }
  mapped_valid_ = false;  // the pixel format may be another
  return true;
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
  // The number of runs must equal the picture width as well: in a shrunk picture the runs may all
  // be 1 long while columns are skipped, and the fast loops of draw_head_row() step through every
  // column. 320 columns in a 960 wide box give 320 runs of 3, so x_uniform_ is 3.
  if (!x_runs_.empty() && x_runs_.size() == static_cast<std::size_t>(picture_w_) &&
      std::all_of(x_runs_.begin(), x_runs_.end(), [&](const XRun& r) { return r.count == x_runs_[0].count; })) {
    x_uniform_ = x_runs_[0].count;
  }
}

void Presenter::map_rows() {
  const std::vector<int> y_map = nearest_map(picture_h_, box_.h);
  // The extra last entry is the box height, so row py always covers y_first_[py] up to, but not
  // including, y_first_[py + 1].
  y_first_.assign(static_cast<std::size_t>(picture_h_) + 1, box_.h);
  // Going upwards, the smallest box row is written last and stays. With 200 rows in 720, the
  // entries begin 0, 4, 7: four window rows, then three.
  for (int by = box_.h - 1; by >= 0; --by) y_first_[static_cast<std::size_t>(y_map[static_cast<std::size_t>(by)])] = by;
  // Rows a small window shows no line of take the next row's start.
  for (int py = picture_h_ - 1; py >= 0; --py) {
    // Four rows in a box of two end as 0, 0, 1, 1, 2: rows 0 and 2 get an empty range and are
    // skipped when drawing.
    y_first_[static_cast<std::size_t>(py)] =
        std::min(y_first_[static_cast<std::size_t>(py)], y_first_[static_cast<std::size_t>(py) + 1]);
  }
}

void Presenter::draw_borders(SDL_Surface* target) const {
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  const auto pitch = static_cast<std::size_t>(target->pitch);
  const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
  for (int y = 0; y < surface_h_; ++y) {
    // The pitch is in bytes and may exceed the visible width, so rows are found by byte offset
    // before the cast.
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
      // SDL writes the clipped result into the destination rectangle, so it gets a copy.
      SDL_Rect d = r;
      SDL_BlitSurface(shadow_, &r, surface, &d);
    }
  }
  if (!rects_.empty()) SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void Presenter::draw_head_row(const std::uint8_t* src, Uint32* head) const {
  // One palette lookup per picture pixel, stored over the box columns that show it.
  const Uint32* palette = mapped_palette_.data();
  // Whole-number scales of 2 to 4 avoid the inner loop over runs; other scales, and uneven ones
  // (0), take the general path.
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
    if (mapped_valid_ && mapped_from_[i] == rgb) continue;
    // The colour is packed as 0xRRGGBB, and the casts keep the low byte: 0xAA5500 gives AA, 55 and
    // 00.
    mapped_palette_[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                    static_cast<Uint8>(rgb));
    mapped_from_[i] = rgb;
  }
  mapped_valid_ = true;
}

}  // namespace host::window
