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
#include <system_error>

#include "pc/machine.h"

namespace fuzz {

// The folder, made on first use and removed when the program exits normally
// (the replayer's return from main, libFuzzer's exit at the end of a run). A
// target that crashes leaves it behind; CI runs the fuzzers with TMPDIR in
// their own work folder.
class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("brelk-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline const std::filesystem::path& folder() {
  static const Folder dir;
  return dir.path();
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
