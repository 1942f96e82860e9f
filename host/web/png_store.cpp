// The screenshot writer of host/png_writer.h for the page, which has no
// libpng: the same images, as PNG with uncompressed (stored) deflate
// blocks. Only a key script's `shot` takes one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "host/png_writer.h"

namespace host {

namespace {

// The table-driven, bit-reflected CRC-32 that PNG asks for. The value is complemented on entry and
// again on exit, so passing an earlier result as `crc` continues it: crc32(b, nb, crc32(a, na))
// equals the CRC of a followed by b. Empty input returns `crc` unchanged.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, the order PNG uses for its integers and zlib for its checksum:
// 0x01020304 becomes 01 02 03 04.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length field counts only `data`, while the CRC covers the type and the data but not the
// length; hence `start` is taken after the length is written. `type` must have at least four
// characters. Empty data is valid and gives length 0, as for IEND.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks holding `raw`.
std::vector<std::uint8_t> zlib_stored(const std::vector<std::uint8_t>& raw) {
  // Deflate with a 32 KB window; the second byte makes the pair, read as 0x7801 = 30721 = 31 *
  // 991, the multiple of 31 that zlib readers check for.
  std::vector<std::uint8_t> z{0x78, 0x01};
  std::size_t at = 0;
  // The test comes last so that empty input still yields one final block, without which the stream
  // would have no end.
  do {
    // A stored block's length field has 16 bits. 70000 bytes become a block of 65535 with flag 0
    // and one of 4465 with flag 1.
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    z.push_back(at + n == raw.size() ? 1 : 0);  // BFINAL on the last block, BTYPE 00
    // Length and then its complement, low byte first, unlike put32: 4465 is 0x1171 and gives 71 11
    // 8E EE.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes. Reducing at each step keeps both sums below 65521, so they
  // neither overflow nor exceed the 16 bits each gets in the result.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);
  return z;
}

// `rows` holds each row's filter byte (0) and pixels; `channels` 3 or 4.
std::string write_image(const std::filesystem::path& path, int width, int height, int channels,
                        const std::vector<std::uint8_t>& rows) {
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  header.push_back(8);                                         // bits per sample
  header.push_back(static_cast<std::uint8_t>(channels == 4 ? 6 : 2));  // RGBA or RGB
  // Compression, filter and interlace method: deflate, the standard filter set, no interlacing.
  header.push_back(0);
  header.push_back(0);
  header.push_back(0);
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlib_stored(rows));
  chunk(png, "IEND", {});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot create the file";
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Closing flushes the buffered bytes, so a write that fails only then, as on a full disk, still
  // shows in fail() below.
  out.close();
  return out.fail() ? "cannot write the file" : "";
}

}  // namespace

std::string write_png(const std::filesystem::path& path, const pc::Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return "the picture is empty";
  std::vector<std::uint8_t> rows;
  // One filter byte plus three per pixel in each row: 320 by 200 needs 200 * 961 = 192200 bytes.
  rows.reserve(static_cast<std::size_t>(picture.height) * (1 + 3 * static_cast<std::size_t>(picture.width)));
  for (int y = 0; y < picture.height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t rgb = picture.rgb(x, y);
      rows.push_back(static_cast<std::uint8_t>(rgb >> 16));
      rows.push_back(static_cast<std::uint8_t>(rgb >> 8));
      rows.push_back(static_cast<std::uint8_t>(rgb));
    }
  }
  return write_image(path, picture.width, picture.height, 3, rows);
}

std::string write_png_rgba(const std::filesystem::path& path, int width, int height,
                           const std::vector<std::uint8_t>& rgba) {
  // The signs are tested first, since a negative size would turn into a huge unsigned number in
  // the product. 2 by 3 pixels need exactly 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
    return "the image size does not match its pixels";
  }
  std::vector<std::uint8_t> rows;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    const auto begin = rgba.begin() + static_cast<std::ptrdiff_t>(y * stride);
    rows.insert(rows.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
  }
  return write_image(path, width, height, 4, rows);
}

}  // namespace host
