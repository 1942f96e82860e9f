// Shows the monitor's picture in the window: at 4:3 (so 320x200 pixels are
// 1.2 times taller than wide and 320x240 ones square), nearest-neighbour
// scaled, letterboxed in whatever size the window has. It draws straight into
// the window surface (on X11 a shared-memory image: no renderer, no GPU) with
// its own palette lookup, and only the rows that changed since the last
// picture shown (host/changed_rows.h), so a still screen costs next to nothing.
//
// A notice (the pause's) is drawn over the picture in a band across its
// middle: the picture shows through darkened and tinted blue between two
// lines, and the notice is written there in the PC's 8x8 characters, white
// with a shadow, scaled by the largest whole factor that a 320x240 picture
// would have in the box. It is the window's alone: the picture it is drawn
// over is never changed.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/changed_rows.h"
#include "pc/vga/vga.h"

namespace host::window {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The largest 4:3 rectangle that fits a `width` x `height` window, centred.
Rect letterbox(int width, int height);

// Nearest-neighbour mapping of `source` samples onto `dest` samples: the
// source sample shown at each destination sample (centre sampling).
std::vector<int> nearest_map(int source, int dest);

class Presenter {
 public:
  explicit Presenter(SDL_Window* window);
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Shows `picture` if it differs from the one shown (or the window needs a
  // full redraw). Returns true if anything was drawn.
  bool present(const pc::Picture& picture);
  // The window was resized, exposed or changed to or from fullscreen: the
  // next picture is drawn whole.
  void invalidate() { full_redraw_ = true; }
  // Number of pictures drawn so far.
  std::uint64_t frames_drawn() const { return frames_drawn_; }
  // Shows `text` in the band over the picture from now on ("": no band),
  // drawn or taken away at once over the picture shown.
  void set_notice(std::string_view text);
  // Where the band is in the window (empty while there is no notice, or
  // before a picture has been drawn).
  Rect notice_band() const { return notice_.empty() ? Rect{} : band_; }

 private:
  // Draws the rows of `picture` marked in `rows` (all of them if `whole`)
  // and puts them on screen: the steps below.
  void draw_rows(const pc::Picture& picture, const std::vector<bool>& rows, bool whole);
  // Works out the letterbox and the column and row maps again if the
  // surface or the picture changed size or format; true if it did (the
  // picture is then drawn whole).
  bool fit(SDL_Surface* surface, const pc::Picture& picture);
  void map_columns();  // x_map_, x_runs_, x_uniform_ for box_ and picture_w_
  void map_rows();     // y_first_ for box_ and picture_h_
  void map_palette(const pc::Picture& picture, const SDL_PixelFormat* format);
  // The letterbox's borders in black.
  void draw_borders(SDL_Surface* target) const;
  // The rows marked in `rows`, each over the window rows that show it;
  // `collect_rects`: their rectangles added to rects_.
  void draw_picture_rows(SDL_Surface* target, const pc::Picture& picture, const std::vector<bool>& rows,
                         bool collect_rects);
  // The first window row that shows picture row `src`.
  void draw_head_row(const std::uint8_t* src, Uint32* head) const;
  // The band's place and its pattern of text and shadow, for the notice
  // and the box.
  void lay_out_band();
  // The band over window row `y` (inside it) of the box's pixels `row`,
  // just drawn from the picture.
  void draw_band_row(Uint32* row, int y) const;
  // The picture rows that window rows [top, bottom) show.
  void mark_rows_under(int top, int bottom, std::vector<bool>& rows) const;
  // The rectangles of rects_ copied from the shadow surface (if any) and
  // updated on screen.
  void put_on_screen(SDL_Surface* surface);

  SDL_Window* window_;
  SDL_Surface* shadow_ = nullptr;  // used when the window surface is not 32-bit
  ShownPicture shown_;             // the picture on screen, and the rows each new one changes
  bool full_redraw_ = true;
  std::uint64_t frames_drawn_ = 0;

  // Cached for the current window and picture size.
  int surface_w_ = -1, surface_h_ = -1, picture_w_ = -1, picture_h_ = -1;
  Uint32 surface_format_ = 0;
  Rect box_;
  std::vector<int> x_map_;    // box column -> picture column
  struct XRun {
    int column;  // the picture column shown
    int count;   // by this many box columns in a row
  };
  std::vector<XRun> x_runs_;  // the box columns left to right
  int x_uniform_ = 0;         // the length of every run when all are alike, else 0
  std::vector<int> y_first_;  // picture row -> first box row showing it
  // The palette in the target's pixel format, rebuilt when the DAC's
  // colours or the format change.
  std::array<Uint32, 256> mapped_palette_{};
  std::array<std::uint32_t, 256> mapped_from_{};
  bool mapped_valid_ = false;
  std::vector<SDL_Rect> rects_;

  // The notice and its band (laid out for box_).
  std::string notice_;
  Rect band_;
  std::vector<std::uint8_t> band_pattern_;  // band_.w x band_.h: what each pixel shows
  // In the target's format: the colours, and the bits of the colour channels.
  Uint32 text_colour_ = 0, shadow_colour_ = 0, edge_colour_ = 0, tint_colour_ = 0, channels_ = 0;
};

}  // namespace host::window
