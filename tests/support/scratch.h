// What every test program needs around the files a test makes: a fresh
// folder per test (removed afterwards), the source tree's shipped level
// script copied into one, and reading a file whole.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace test_support {

// A fresh folder named after the running test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "scratch";
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    path_ = std::filesystem::temp_directory_path() /
            ("brelk_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The source tree (BRELK_SOURCE_DIR, which CTest sets), or the current folder.
inline std::filesystem::path source_dir() {
  const char* root = std::getenv("BRELK_SOURCE_DIR");
  return root ? std::filesystem::path(root) : std::filesystem::path(".");
}

// Copies the shipped level script into `folder`.
inline void copy_level_script(const std::filesystem::path& folder) {
  std::filesystem::copy_file(source_dir() / "data" / "lev1.dat", folder / "lev1.dat",
                             std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test_support
