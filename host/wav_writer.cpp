/*
 * Writes a 44-byte header with a data size of 0, appends samples behind it, and at the end goes
 * back to overwrite the header with the real size. The calls go open, write as often as needed,
 * then finish. A failed file operation after opening sets a flag that stays set, so later writes
 * and finish report it too.
 */
#include "host/wav_writer.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {

namespace {

// 36 is the header's share of the RIFF size: its 44 bytes less the 8 of the tag and the size field
// itself.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;  // the RIFF size field is 32 bits

// WAV numbers are little-endian, so the low byte goes first.
void put16(std::vector<unsigned char>& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void put_tag(std::vector<unsigned char>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

std::vector<unsigned char> header(int sample_rate_hz, std::uint32_t data_bytes) {
  std::vector<unsigned char> b;
  put_tag(b, "RIFF");
  put32(b, 36 + data_bytes);
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<std::uint32_t>(sample_rate_hz));
  put32(b, static_cast<std::uint32_t>(sample_rate_hz) * 2);  // bytes per second
  put16(b, 2);   // bytes per frame
  put16(b, 16);  // bits per sample
  put_tag(b, "data");
  put32(b, data_bytes);
  return b;
}

}  // namespace

WavWriter::~WavWriter() {
  // Closes a file that finish has not closed, without completing its header: the data size there
  // stays 0.
  if (file_) std::fclose(file_);
}

std::string WavWriter::open(const std::filesystem::path& path, int sample_rate_hz) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return std::strerror(errno);
  sample_rate_hz_ = sample_rate_hz;
  data_bytes_ = 0;
  const auto h = header(sample_rate_hz, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
  return failed_ ? "cannot write the file" : "";
}

std::string WavWriter::write(const std::int16_t* samples, std::size_t count) {
  if (!file_) return "the file is not open";
  // Refused before anything is written, so the samples already in the file can still be finished.
  if (data_bytes_ + count * 2 > kMaxDataBytes) return "the sound is too long for a WAV file";
  std::vector<unsigned char> bytes(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The cast keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE FF.
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes[i * 2] = static_cast<unsigned char>(v);
    bytes[i * 2 + 1] = static_cast<unsigned char>(v >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  data_bytes_ += bytes.size();
  return failed_ ? "cannot write the file" : "";
}

std::string WavWriter::finish() {
  if (!file_) return "the file is not open";
  const auto h = header(sample_rate_hz_, static_cast<std::uint32_t>(data_bytes_));
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
  // Closing flushes what stdio still buffers, so a full disk may show only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return failed_ ? "cannot write the file" : "";
}

}  // namespace host
