// Build-time tool: turns the icon's text grids (assets/ICON.cpp) into the
// icon theme's files,
//
//   OUTDIR/hicolor/NxN/apps/brelk-attack.png   for N = 16 32 48 64 128 256
//   OUTDIR/hicolor/scalable/apps/brelk-attack.svg
//
// each PNG scaled from one grid by a whole factor (16 and 48 from the
// 16 x 16 grid, the others from the 32 x 32 one), so every pixel stays
// sharp, and the SVG drawn from the 32 x 32 grid as one rectangle per run
// of equal pixels. Index 0 is transparent; every other index takes its
// colour from the VGA's default palette.
//
// usage: make_icons OUTDIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "assets/ICON.h"
#include "host/png_writer.h"
#include "pc/rom_data.h"

namespace {

namespace fs = std::filesystem;

// The 8-bit colour of a 6-bit DAC value, as the VGA's scan-out shows it.
std::uint8_t eight_bit(std::uint8_t six_bit) { return static_cast<std::uint8_t>((six_bit << 2) | (six_bit >> 4)); }

struct Grid {
  int size;
  const unsigned char* pixels;  // size x size palette indices
};

Grid grid_for(int icon_size) {
  if (icon_size % 32 == 0) return {32, brelk::ICON32.Pixels};
  return {16, brelk::ICON16.Pixels};
}

std::string write_png_icon(const fs::path& path, int icon_size) {
  const Grid grid = grid_for(icon_size);
  const int factor = icon_size / grid.size;
  const auto& palette = pc::default_palette();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(icon_size) * icon_size * 4);
  for (int y = 0; y < icon_size; ++y) {
    for (int x = 0; x < icon_size; ++x) {
      const unsigned char index = grid.pixels[(y / factor) * grid.size + x / factor];
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * icon_size + x) * 4];
      for (int c = 0; c < 3; ++c) out[c] = index == 0 ? 0 : eight_bit(palette[index][c]);
      out[3] = index == 0 ? 0 : 255;
    }
  }
  return host::write_png_rgba(path, icon_size, icon_size, rgba);
}

std::string svg_text() {
  const Grid grid{32, brelk::ICON32.Pixels};
  const auto& palette = pc::default_palette();
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- BRELK ATTACK's icon, written by the build from the text grid in assets/ICON.cpp -->\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"32\" height=\"32\" "
      "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < grid.size; ++y) {
    for (int x = 0; x < grid.size;) {
      const unsigned char index = grid.pixels[y * grid.size + x];
      int run = 1;
      while (x + run < grid.size && grid.pixels[y * grid.size + x + run] == index) ++run;
      if (index != 0) {
        char rect[128];
        std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n",
                      x, y, run, eight_bit(palette[index][0]), eight_bit(palette[index][1]),
                      eight_bit(palette[index][2]));
        svg += rect;
      }
      x += run;
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_icons OUTDIR\n";
    return 2;
  }
  const fs::path out = fs::path(argv[1]) / "hicolor";
  std::error_code ec;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const fs::path dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    fs::create_directories(dir, ec);
    if (ec) {
      std::cerr << "make_icons: cannot create " << dir.string() << ": " << ec.message() << "\n";
      return 1;
    }
    if (const std::string problem = write_png_icon(dir / "brelk-attack.png", size); !problem.empty()) {
      std::cerr << "make_icons: cannot write the " << size << " pixel icon: " << problem << "\n";
      return 1;
    }
  }
  const fs::path scalable = out / "scalable" / "apps";
  fs::create_directories(scalable, ec);
  std::ofstream svg(scalable / "brelk-attack.svg", std::ios::binary);
  svg << svg_text();
  svg.close();
  if (!svg) {
    std::cerr << "make_icons: cannot write " << (scalable / "brelk-attack.svg").string() << "\n";
    return 1;
  }
  return 0;
}
