// What the fuzz targets share: a game folder of their own, and a fresh PC
// whose current directory it is, on which the game's loaders read the file
// the fuzzer wrote.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/machine.h"

namespace fuzz {

inline const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    const auto d = std::filesystem::temp_directory_path() / ("brelk-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void write_file(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream(folder() / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A fresh machine on the folder, current while it lives.
struct Pc {
  pc::Machine machine{config()};
  pc::MachineScope scope{machine};
  static pc::MachineConfig config() {
    pc::MachineConfig c;
    c.directory = folder();
    return c;
  }
};

}  // namespace fuzz
