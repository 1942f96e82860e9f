// A fresh PC in the playfield mode, tiles whose every line is told apart,
// and the picture the map should give, to compare page windows with.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/GAMEVARS.h"
#include "playfield/TILEMAP.h"
#include "tests/vga/bitmap_support.h"
#include "tests/vga/vga_test_support.h"
#include "vga/SETMODEX.h"

namespace brelk_test {

class PlayfieldTest : public PcTest {
 protected:
  void SetUp() override { brelk::SetModeX(); }
  void TearDown() override {
    for (auto*& t : brelk::Tile) {
      if (t != nullptr) brelk::farfree(t);
      t = nullptr;
    }
  }

  // Tiles 0..9 made from `art` (linear bitmaps) and stored as loadtiles does.
  void store_tiles(const std::array<brelk::LINEAR_BITMAP*, brelk::kTiles>& art) {
    art_ = art;
    std::uint16_t address = brelk::kTileStorage;
    for (int k = 0; k < brelk::kTiles; ++k) {
      std::uint16_t length = 0;
      brelk::Tile[k] = brelk::LinearToVideoMemory(art[static_cast<std::size_t>(k)], address, &length);
      address = static_cast<std::uint16_t>(address + length);
    }
  }

  // Tiles whose lines all differ from each other, so that a line drawn one
  // line off, or a tile drawn in the wrong cell, shows.
  void store_test_tiles() {
    test_tiles_.clear();
    std::array<brelk::LINEAR_BITMAP*, brelk::kTiles> art{};
    for (int k = 0; k < brelk::kTiles; ++k) {
      test_tiles_.emplace_back(16, 16, [k](int c, int r) {
        return static_cast<unsigned char>(1 + (k * 16 + r) * 3 % 239 + (c % 3));
      });
    }
    for (int k = 0; k < brelk::kTiles; ++k) art[static_cast<std::size_t>(k)] = test_tiles_[static_cast<std::size_t>(k)].get();
    store_tiles(art);
  }

  // A map in which every row differs from its neighbours.
  static void fill_pattern_map() {
    for (int c = 0; c < brelk::kMapColumns; ++c)
      for (int r = 0; r < brelk::kMapRows; ++r) brelk::Map[c][r] = static_cast<std::int16_t>((c * 3 + r * 5) % 8);
  }

  // The pixel the map shows at map line `line` (any integer, taken mod
  // 1600) and column x.
  unsigned char map_pixel(int line, int x) const {
    line = ((line % brelk::kMapLines) + brelk::kMapLines) % brelk::kMapLines;
    const brelk::LINEAR_BITMAP* t = art_[static_cast<std::size_t>(brelk::Map[x / 16][line / 16])];
    return t->Data()[(line % 16) * 16 + x % 16];
  }

  // The pixel at video-memory line `mem_line`, column x.
  std::uint8_t memory_pixel(int mem_line, int x) {
    return m.vga().plane_byte(x & 3, static_cast<std::uint16_t>(mem_line * 80 + x / 4));
  }

  // "" if the window of `page` (180 lines from MemLine) shows map lines
  // MapLine .. MapLine + 179, else the first difference.
  std::string window_difference(int page) {
    const int mem = brelk::MemLine[page];
    const int map = brelk::MapLine[page];
    for (int y = 0; y < brelk::kWindowLines; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (memory_pixel(mem + y, x) != map_pixel(map + y, x)) {
          return "page " + std::to_string(page) + " window line " + std::to_string(y) + " (memory line " +
                 std::to_string(mem + y) + ", map line " + std::to_string((map + y) % brelk::kMapLines) + ") x " +
                 std::to_string(x) + ": " + std::to_string(memory_pixel(mem + y, x)) + " instead of " +
                 std::to_string(map_pixel(map + y, x));
        }
      }
    }
    return "";
  }

  std::array<brelk::LINEAR_BITMAP*, brelk::kTiles> art_{};
  std::vector<TestBitmap> test_tiles_;
};

}  // namespace brelk_test
