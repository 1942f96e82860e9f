#include "host/window/presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/pause_notice.h"

namespace {

using host::window::Rect;

TEST(Letterbox, KeepsFourToThreeCentred) {
  struct Case {
    int w, h;
    Rect want;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},      // the default window: no border
      {1280, 720, {160, 0, 960, 720}},   // wide: bars left and right
      {800, 900, {0, 150, 800, 600}},    // tall: bars above and below
      {1920, 1080, {240, 0, 1440, 1080}},
      {321, 240, {0, 0, 320, 240}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::window::letterbox(c.w, c.h), c.want) << c.w << "x" << c.h;
}

TEST(NearestMap, EverySourceRowShownAndInOrder) {
  // 200 rows onto 720 (320x200 is 1.2 times taller than wide): each row
  // takes 3 or 4 lines, none is skipped, the mapping never goes back.
  const auto map = host::window::nearest_map(200, 720);
  ASSERT_EQ(map.size(), 720u);
  EXPECT_EQ(map.front(), 0);
  EXPECT_EQ(map.back(), 199);
  std::vector<int> lines(200, 0);
  for (std::size_t i = 0; i < map.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(map[i], map[i - 1]);
    }
    ++lines[static_cast<std::size_t>(map[i])];
  }
  for (int n : lines) EXPECT_TRUE(n == 3 || n == 4) << n;
  // An exact multiple is a plain replication.
  const auto x = host::window::nearest_map(320, 960);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(x[i], static_cast<int>(i / 3));
}

}  // namespace

namespace {

// The presenter on SDL's dummy video driver, whose window surface is plain
// memory: what it draws can be read back.
class PresenterOnSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    window_ = SDL_CreateWindow("presenter", 0, 0, 640, 400, 0);
    if (!window_) GTEST_SKIP() << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // The colour shown at window pixel (x, y) as 0xRRGGBB.
  std::uint32_t shown(int x, int y) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + static_cast<std::size_t>(x) * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(pixel, s->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
  }
  SDL_Window* window_ = nullptr;
};

TEST_F(PresenterOnSurface, ColourChangesAloneAreRedrawnAndUnchangedPicturesAreNot) {
  host::window::Presenter presenter(window_);
  pc::Picture pic;
  pic.width = 320;
  pic.height = 200;
  pic.pixels.assign(320 * 200, 1);
  for (int x = 0; x < 320; ++x) pic.pixels[static_cast<std::size_t>(150 * 320 + x)] = 2;  // row 150
  pic.palette[1] = 0x102030;
  pic.palette[2] = 0xA0B0C0;
  // 640x400 shows 320x200 at 4:3 as 533x400, centred: column 0 at x = 53.
  ASSERT_TRUE(presenter.present(pic));
  EXPECT_EQ(shown(300, 10), 0x102030u);
  EXPECT_EQ(shown(300, 301), 0xA0B0C0u);
  EXPECT_EQ(shown(10, 10), 0u);  // the letterbox
  EXPECT_FALSE(presenter.present(pic));

  // Only the DAC changes: the rows using the entry show the new colour.
  pic.palette[2] = 0x00FF00;
  ASSERT_TRUE(presenter.present(pic));
  EXPECT_EQ(shown(300, 301), 0x00FF00u);
  EXPECT_EQ(shown(300, 10), 0x102030u);
  // And back, and a pixel change with the palette as it was.
  pic.palette[2] = 0xA0B0C0;
  pic.pixels[0] = 2;
  ASSERT_TRUE(presenter.present(pic));
  EXPECT_EQ(shown(300, 301), 0xA0B0C0u);
  EXPECT_EQ(shown(54, 0), 0xA0B0C0u);
  EXPECT_EQ(presenter.frames_drawn(), 3u);
}

// Every window pixel in the box shows the picture pixel the nearest mappings
// give, at a whole-number scale (960 columns for 320) and at others.
TEST_F(PresenterOnSurface, EveryWindowPixelShowsItsNearestPicturePixel) {
  for (const auto& [w, h] : {std::pair{960, 720}, std::pair{1000, 700}, std::pair{640, 400}, std::pair{333, 250}}) {
    SDL_SetWindowSize(window_, w, h);
    host::window::Presenter presenter(window_);
    pc::Picture pic;
    pic.width = 320;
    pic.height = 240;
    pic.pixels.resize(320 * 240);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) pic.pixels[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(x * 7 + y);
    }
    for (int i = 0; i < 256; ++i) pic.palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x010305);
    ASSERT_TRUE(presenter.present(pic));
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    ASSERT_EQ(s->w, w);
    const host::window::Rect box = host::window::letterbox(w, h);
    const std::vector<int> xs = host::window::nearest_map(320, box.w);
    const std::vector<int> ys = host::window::nearest_map(240, box.h);
    for (int by = 0; by < box.h; ++by) {
      for (int bx = 0; bx < box.w; ++bx) {
        const std::uint8_t index = pic.pixels[static_cast<std::size_t>(ys[static_cast<std::size_t>(by)] * 320 +
                                                                       xs[static_cast<std::size_t>(bx)])];
        ASSERT_EQ(shown(box.x + bx, box.y + by), pic.palette[index] & 0xFFFFFF) << w << "x" << h << " at " << bx << "," << by;
      }
    }
  }
}

}  // namespace

namespace {

// After each change, exactly the window rows showing a changed picture row
// are drawn (the others keep a marker painted over the whole surface), and
// those rows show what a full redraw of the picture shows. The cases follow
// each other on one presenter, so a row's palette entries must be tracked as
// its pixels change.
TEST_F(PresenterOnSurface, OnlyChangedRowsAreDrawnAndTheyMatchAFullRedraw) {
  host::window::Presenter presenter(window_);
  pc::Picture pic;
  pic.width = 320;
  pic.height = 200;
  pic.pixels.assign(320 * 200, 1);
  for (int y = 10; y < 13; ++y) {
    for (int x = 100; x < 140; ++x) pic.pixels[static_cast<std::size_t>(y * 320 + x)] = 5;  // rows 10-12 use entry 5
  }
  for (int i = 0; i < 256; ++i) pic.palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i * 0x030201);
  ASSERT_TRUE(presenter.present(pic));

  SDL_Surface* s = SDL_GetWindowSurface(window_);
  const host::window::Rect box = host::window::letterbox(s->w, s->h);
  const std::vector<int> ys = host::window::nearest_map(200, box.h);
  const Uint32 marker = SDL_MapRGB(s->format, 0x12, 0x34, 0x56);
  auto paint_marker = [&] {
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch);
      std::fill(row, row + s->w, marker);
    }
  };
  auto surface_copy = [&] {
    std::vector<std::uint32_t> all;
    for (int y = 0; y < s->h; ++y) {
      for (int x = 0; x < s->w; ++x) all.push_back(shown(x, y));
    }
    return all;
  };
  ASSERT_EQ(s->format->BytesPerPixel, 4);

  struct Case {
    const char* what;
    std::vector<std::pair<int, std::uint8_t>> pixels;   // (index into pixels, new DAC index)
    std::vector<std::pair<int, std::uint32_t>> colours;  // (DAC entry, new colour)
    std::vector<int> rows;                              // the picture rows that must be drawn
  };
  const Case cases[] = {
      {"pixels in two rows", {{3 * 320 + 7, 9}, {150 * 320 + 319, 2}}, {}, {3, 150}},
      {"an entry only rows 10-12 use", {}, {{5, 0xFF0000}}, {10, 11, 12}},
      {"an entry no row uses", {}, {{200, 0x00FF00}}, {}},
      {"row 150 now uses entry 2: its colour changes", {}, {{2, 0x0000FF}}, {150}},
      {"a pixel of row 10, and row 40 takes up entry 5", {{10 * 320 + 100, 1}, {40 * 320, 5}}, {}, {10, 40}},
      {"both at once", {{199 * 320, 7}}, {{9, 0xFFFFFF}, {5, 0x00FFFF}}, {3, 10, 11, 12, 40, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [at, index] : c.pixels) pic.pixels[static_cast<std::size_t>(at)] = index;
    for (const auto& [entry, rgb] : c.colours) pic.palette[static_cast<std::size_t>(entry)] = rgb;
    paint_marker();
    EXPECT_EQ(presenter.present(pic), !c.rows.empty());
    const std::vector<std::uint32_t> drawn = surface_copy();
    // The window as a fresh presenter draws the picture whole (which also
    // puts back what the marker covered, so the window shows what `presenter`
    // takes to be shown, without a full redraw of its own).
    host::window::Presenter fresh(window_);
    ASSERT_TRUE(fresh.present(pic));
    const std::vector<std::uint32_t> full = surface_copy();
    for (int y = 0; y < s->h; ++y) {
      const bool in_box = y >= box.y && y < box.y + box.h;
      const int py = in_box ? ys[static_cast<std::size_t>(y - box.y)] : -1;
      const bool row_drawn = in_box && std::find(c.rows.begin(), c.rows.end(), py) != c.rows.end();
      for (int x = 0; x < s->w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * s->w + x);
        const bool pixel_drawn = row_drawn && x >= box.x && x < box.x + box.w;
        ASSERT_EQ(drawn[i], pixel_drawn ? full[i] : 0x123456u)
            << "window pixel " << x << "," << y << " (picture row " << py << ")";
      }
    }
  }
}

}  // namespace

namespace {

// The window's pixels, 0xRRGGBB each, row by row.
std::vector<std::uint32_t> window_pixels(SDL_Window* window) {
  SDL_Surface* s = SDL_GetWindowSurface(window);
  std::vector<std::uint32_t> all;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                      static_cast<std::size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b;
      SDL_GetRGB(row[x], s->format, &r, &g, &b);
      all.push_back(static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b);
    }
  }
  return all;
}

// A picture with a different colour in every row and column band, so that
// a pixel drawn from the wrong place shows.
pc::Picture stripes(int width, int height) {
  pc::Picture pic;
  pic.width = width;
  pic.height = height;
  pic.pixels.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pic.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(1 + (x / 16 + y) % 200);
    }
  }
  for (int i = 0; i < 256; ++i) {
    pic.palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>((i * 0x2F1D0B) & 0xFFFFFF);
  }
  return pic;
}

// Checks `with`, the window with the band, against `without`, the window
// without it: the same outside the band; inside, every pixel the band's
// colour over the picture (a quarter of each channel and a tint) or one
// of the notice's own colours. Returns the number of the notice's white pixels.
int check_band(const std::vector<std::uint32_t>& with, const std::vector<std::uint32_t>& without, int w, int h,
               const host::window::Rect& band) {
  auto dark = [](std::uint32_t c) {
    std::uint32_t out = 0;
    const std::uint32_t tint[3] = {0x10, 0x18, 0x40};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t v = c >> (16 - 8 * k) & 0xFF;
      out |= ((v >> 2) + tint[k]) << (16 - 8 * k);
    }
    return out;
  };
  int text = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * w + x);
      const bool inside = x >= band.x && x < band.x + band.w && y >= band.y && y < band.y + band.h;
      if (!inside) {
        EXPECT_EQ(with[i], without[i]) << "outside the band at " << x << "," << y;
        if (with[i] != without[i]) return -1;
        continue;
      }
      const std::uint32_t c = with[i];
      text += c == 0xFFFFFFu;
      if (c != 0xFFFFFFu && c != 0 && c != 0x6070B0u && c != dark(without[i])) {
        ADD_FAILURE() << "band pixel " << x << "," << y << " is " << std::hex << c << ", over " << without[i];
        return -1;
      }
    }
  }
  return text;
}

// The pause's notice in its band: drawn at once over the picture shown and
// only inside the band, the same however the picture under it changes
// (never darkened twice), and gone at once, leaving the picture as a fresh
// presenter draws it.
TEST_F(PresenterOnSurface, TheNoticeBandCoversOnlyItsBandAndLeavesThePictureAsItWas) {
  for (const auto& [w, h] : {std::pair{960, 720}, std::pair{1280, 720}, std::pair{640, 400}, std::pair{320, 240}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SDL_SetWindowSize(window_, w, h);
    // The pictures to compare with are drawn by fresh presenters in a window of their own.
    SDL_Window* reference = SDL_CreateWindow("reference", 0, 0, w, h, 0);
    ASSERT_NE(reference, nullptr) << SDL_GetError();
    pc::Picture pic = stripes(320, 200);
    auto plain = [&](const pc::Picture& p) {
      host::window::Presenter fresh(reference);
      EXPECT_TRUE(fresh.present(p));
      return window_pixels(reference);
    };
    auto noticed = [&](const pc::Picture& p) {
      host::window::Presenter fresh(reference);
      EXPECT_TRUE(fresh.present(p));
      fresh.set_notice(host::kPauseNotice);
      return window_pixels(reference);
    };
    const std::vector<std::uint32_t> without = plain(pic);
    const std::vector<std::uint32_t> with = noticed(pic);

    host::window::Presenter presenter(window_);
    ASSERT_TRUE(presenter.present(pic));
    EXPECT_EQ(presenter.notice_band(), host::window::Rect{});
    presenter.set_notice(host::kPauseNotice);
    ASSERT_EQ(window_pixels(window_), with);
    const host::window::Rect band = presenter.notice_band();
    const host::window::Rect box = host::window::letterbox(w, h);
    EXPECT_EQ(band.x, box.x);
    EXPECT_EQ(band.w, box.w);
    EXPECT_GE(band.y, box.y);
    EXPECT_LE(band.y + band.h, box.y + box.h);
    EXPECT_NEAR(band.y + band.h / 2, box.y + box.h / 2, 1) << "across the middle";
    const int text = check_band(with, without, w, h, band);
    // The characters: 19 of them, each at least a few pixels of 8x8 at the band's scale.
    const int scale = std::max(1, std::min(box.w / 320, box.h / 240));
    EXPECT_GT(text, 19 * 8 * scale * scale);
    EXPECT_LT(text, 19 * 64 * scale * scale / 2);

    // Rows under the band and beside it change, and a colour of the band's rows.
    for (int y = 90; y < 110; ++y) pic.pixels[static_cast<std::size_t>(y * 320 + 5)] = 250;
    pic.palette[101] = 0x00FF00;
    ASSERT_TRUE(presenter.present(pic));
    const std::vector<std::uint32_t> redrawn = window_pixels(window_);
    EXPECT_EQ(check_band(redrawn, plain(pic), w, h, band), text) << "drawn under the band, with the band over it once";
    presenter.set_notice({});
    EXPECT_EQ(presenter.notice_band(), host::window::Rect{});
    EXPECT_EQ(window_pixels(window_), plain(pic)) << "the band taken away";
    SDL_DestroyWindow(reference);
  }
}

}  // namespace
