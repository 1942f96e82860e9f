// Mono 16-bit PCM WAV files, written in pieces: the header is completed
// with the data size when the file is finished.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Each returns an empty string on success, otherwise what went wrong.
  std::string open(const std::filesystem::path& path, int sample_rate_hz);
  std::string write(const std::int16_t* samples, std::size_t count);
  std::string finish();

 private:
  std::FILE* file_ = nullptr;
  int sample_rate_hz_ = 0;
  std::uint64_t data_bytes_ = 0;
  bool failed_ = false;
};

}  // namespace host
