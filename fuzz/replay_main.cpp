// Replays inputs through a fuzz target without the fuzzer: each argument is
// a file, or a folder whose files are all replayed. The corpus folders in
// fuzz/corpus/ (seeds, and every input that once made a target fail) are
// run this way by the test suite, in every build.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// An exception out of the target fails the input, as it would under the
// fuzzer; caught here, so that the program still ends through main and
// removes its game folder.
bool replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  } catch (const std::exception& e) {
    std::cerr << file.string() << ": the target threw: " << e.what() << "\n";
    return false;
  } catch (...) {
    std::cerr << file.string() << ": the target threw\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 0;
  int failed = 0;
  const auto one = [&](const std::filesystem::path& file) {
    ++count;
    if (!replay(file)) ++failed;
  };
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file()) one(entry.path());
    } else {
      one(path);
    }
  }
  std::cout << "replayed " << count << " inputs, " << failed << " failed\n";
  return count > 0 && failed == 0 ? 0 : 1;
}
