// The stage the game is played on: the playfield mode, the star field and
// the status panel set up by the game's own set-up (setupgame), its retrace
// handler flipping the pages and running the shield animation, and a few
// hundred frames of scrolling, watched through the scan-out. Screenshots of
// chosen frames go to the build folder (stage/ there) to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/KEYBOARD.h"
#include "assets/READOUTS.h"
#include "assets/TILES.h"
#include "core/GAMEVARS.h"
#include "host/png_writer.h"
#include "panel/GAMEPAL.h"
#include "panel/KEYBOARD.h"
#include "panel/READOUTS.h"
#include "panel/SHIELDS.h"
#include "pc/runtime.h"
#include "playfield/DIRTY.h"
#include "playfield/STATUS.h"
#include "playfield/TILEMAP.h"
#include "tests/core/game_support.h"
#include "vga/ANIMATE.h"
#include "vga/RETRACE.h"
#include "vga/SETMODEX.h"
#include "vga/VRSYNC.h"

namespace brelk_test {
namespace {

using namespace brelk;

// 8-bit RGB of a DAC colour, as the monitor shows it.
std::uint32_t rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<std::uint32_t>(v << 2 | v >> 4); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

class StageTest : public game_test::PlayRig {
 protected:
  static constexpr int kLevel = 3;

  // The game's own set-up of a game at level 3 (the shipped level script),
  // showing a new picture at every retrace; the star field as seed 1995
  // draws it, so that the screenshots stay the same.
  void SetUp() override {
    frame_skip = 0;
    dos::srand(1995);
    start(kLevel);
  }

  // One frame of the game loop without bombs: wait until the previous one
  // is shown, erase, scroll, mark it ready.
  void run_frame() {
    while (FrameReady) dos::halt();
    EraseSprites();
    ScrollScreen();
    FrameReady = TRUE;
  }

  pc::Picture shown() {
    pc::Picture pic;
    m.vga().scan_out(m.now(), pic);
    return pic;
  }

  void save(const pc::Picture& pic, const std::string& name) {
    const std::filesystem::path shots = BRELK_STAGE_SHOT_DIR;
    std::filesystem::create_directories(shots);
    EXPECT_EQ(host::write_png(shots / name, pic), "");
  }

  // The pixel the star field shows at map line `line`, column x.
  static unsigned char map_pixel(int line, int x) {
    LINEAR_BITMAP* const art[10] = {TILE0, TILE1, TILE2, TILE3, TILE4, TILE5, TILE6, TILE7, TILE8, TILE9};
    line = (line % kMapLines + kMapLines) % kMapLines;
    return art[Map[x / 16][line / 16]]->Data()[(line % 16) * 16 + x % 16];
  }

  // "" if screen lines 0..179 show map lines top .. top + 179.
  static std::string field_difference(const pc::Picture& pic, int top) {
    for (int y = 0; y < kWindowLines; ++y)
      for (int x = 0; x < 320; ++x)
        if (pic.pixels[static_cast<std::size_t>(y * 320 + x)] != map_pixel(top + y, x))
          return "screen line " + std::to_string(y) + " x " + std::to_string(x) + " (map line " +
                 std::to_string((top + y) % kMapLines) + ")";
    return "";
  }

  static std::vector<std::uint8_t> panel_of(const pc::Picture& pic) {
    return {pic.pixels.begin() + 180 * 320, pic.pixels.end()};
  }

  // The digits of a readout read off the screen from panel position (x, y).
  static std::string readout(const pc::Picture& pic, int x, int y, int digits) {
    LINEAR_BITMAP* const art[10] = {SCORE_0, SCORE_1, SCORE_2, SCORE_3, SCORE_4,
                                    SCORE_5, SCORE_6, SCORE_7, SCORE_8, SCORE_9};
    std::string text;
    for (int i = 0; i < digits; ++i, x += 5) {
      char found = '?';
      for (int d = 0; d < 10; ++d) {
        bool same = true;
        for (int r = 0; r < 8; ++r)
          for (int c = 0; c < 4; ++c)
            same = same && pic.pixels[static_cast<std::size_t>((180 + y + r) * 320 + x + c)] == art[d]->Data()[r * 4 + c];
        if (same) found = static_cast<char>('0' + d);
      }
      text += found;
    }
    return text;
  }
};

TEST_F(StageTest, TheFieldScrollsOneLinePerShownFrameOverAStillShimmeringPanel) {
  // The first picture: page 0, map line 0 at the top.
  pc::Picture first = shown();
  ASSERT_EQ(first.width, 320);
  ASSERT_EQ(first.height, 240);
  ASSERT_EQ(field_difference(first, 0), "");
  save(first, "stage-000.png");
  const std::vector<std::uint8_t> panel = panel_of(first);

  // Through both pages' wraps past map line 1599 (their first steps) and
  // through the ring (page 0 near frame 212, page 1 near frame 424).
  constexpr int kFrames = 480;
  const std::vector<int> shots = {1, 2, 3, 16, 211, 212, 213, 300, 423, 424, 425, kFrames};
  int top = 0;
  std::uint32_t band_colour = first.palette[240];
  int shimmer_changes = 0;
  std::uint16_t previous_start = m.vga().displayed_start(m.now());
  const pc::Nanos retrace = m.vga().next_retrace_start(m.now());
  const pc::Nanos frame_time = m.vga().next_retrace_start(retrace) - retrace;
  pc::Nanos previous_shown = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    run_frame();
    while (FrameReady) dos::halt();  // shown at this retrace
    const pc::Nanos now = m.now();
    if (frame > 1) {
      ASSERT_NEAR(static_cast<double>(now - previous_shown), static_cast<double>(frame_time), 50e3)
          << "frame " << frame << " follows the last one at the next retrace";
    }
    previous_shown = now;
    const std::uint16_t start = m.vga().displayed_start(m.now());
    ASSERT_NE(start, previous_start) << "frame " << frame << ": a new page is shown";
    previous_start = start;
    const int shown_page = HiddenPage ^ 1;
    ASSERT_EQ(start, PageOffset[shown_page]);
    top = (top + kMapLines - 1) % kMapLines;
    ASSERT_EQ(MapLine[shown_page], top) << "frame " << frame << ": one line further";

    const pc::Picture pic = shown();
    ASSERT_EQ(field_difference(pic, top), "") << "frame " << frame << ", page " << shown_page << " at memory line "
                                              << MemLine[shown_page];
    ASSERT_EQ(panel_of(pic) == panel, true) << "frame " << frame << ": the panel does not move";
    if (pic.palette[240] != band_colour) ++shimmer_changes;
    band_colour = pic.palette[240];
    for (int shot : shots) {
      if (shot == frame) {
        char name[32];
        std::snprintf(name, sizeof name, "stage-%03d.png", frame);
        save(pic, name);
      }
    }
  }
  EXPECT_EQ(top, (kMapLines - kFrames) % kMapLines);
  // The band's greys step once per interrupt, eleven levels a cycle, so
  // every frame shows a new grey.
  EXPECT_EQ(shimmer_changes, kFrames);
}

TEST_F(StageTest, ThePanelAsThePlayerSeesIt) {
  run_frame();
  while (FrameReady) dos::halt();
  const pc::Picture pic = shown();
  auto at = [&](int x, int panel_y) { return pic.rgb(x, 180 + panel_y); };
  auto index_at = [&](int x, int panel_y) { return pic.pixels[static_cast<std::size_t>((180 + panel_y) * 320 + x)]; };

  // The band: ten stripe families along the top, all lit with 10 shields.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(index_at(x, y), 240 + (x + y) % 10);
      ASSERT_NE(at(x, y), 0u) << "lit";
    }
  // The panel's grey below the roof, black outside it at the top.
  EXPECT_EQ(at(0, 59), rgb(50, 50, 50));
  EXPECT_EQ(at(319, 31), rgb(50, 50, 50));
  EXPECT_EQ(at(10, 12), 0u);
  EXPECT_EQ(at(160, 10), rgb(50, 50, 50));

  // The headings in gold.
  const struct {
    LINEAR_BITMAP* art;
    int x, y;
  } headings[] = {{SCORE_HEADING, 3, 40}, {KILLS_HEADING, 60, 40}, {LEVEL_HEADING, 254, 36}, {SHIELDS_HEADING, 254, 46}};
  for (const auto& h : headings)
    for (int r = 0; r < h.art->Height; ++r)
      for (int c = 0; c < h.art->Width; ++c)
        if (h.art->Data()[r * h.art->Width + c] != 0) {
          ASSERT_EQ(at(h.x + c, h.y + r), rgb(60, 60, 15));
        }

  // The readouts of a new game at level 3, blue on the panel's grey.
  EXPECT_EQ(readout(pic, 3, 49, 8), "00000000");
  EXPECT_EQ(readout(pic, 60, 49, 5), "00000");
  EXPECT_EQ(readout(pic, 290, 36, 2), "03");
  EXPECT_EQ(readout(pic, 290, 46, 2), "10");
  EXPECT_EQ(pic.palette[1], rgb(0, 0, 42));

  // The keyboard: the level's keys grey, all others blue.
  const std::string lit = "ASDFGHJKL;:";
  LINEAR_BITMAP* const rows[7] = {Row1Bitmap, Row2aBitmap, Row2bBitmap, Row3aBitmap, Row3bBitmap, Row4aBitmap, Row4bBitmap};
  const int xs[7] = {98, 110, 200, 113, 194, 116, 179};
  const int ys[7] = {14, 27, 25, 38, 36, 49, 47};
  int lit_pixels = 0, unlit_pixels = 0;
  for (int k = 0; k < 7; ++k)
    for (int r = 0; r < rows[k]->Height; ++r)
      for (int c = 0; c < rows[k]->Width; ++c) {
        const int v = rows[k]->Data()[r * rows[k]->Width + c];
        if (v == 0) continue;
        const bool on = lit.find(static_cast<char>(v)) != std::string::npos;
        ASSERT_EQ(at(xs[k] + c, ys[k] + r), on ? rgb(42, 42, 42) : rgb(21, 21, 63)) << static_cast<char>(v);
        (on ? lit_pixels : unlit_pixels)++;
      }
  EXPECT_GT(lit_pixels, 100);
  EXPECT_GT(unlit_pixels, 300);

  // The star field's twinkling entry and the playfield's black.
  EXPECT_EQ(pic.palette[16], 0u);
  EXPECT_NE(pic.palette[239], 0u);
}

}  // namespace
}  // namespace brelk_test
