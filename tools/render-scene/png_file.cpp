#include "png_file.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "gamelib/engine.h"

namespace render_scene {
namespace {

// libdeflate's fastest level: about three times as fast as zlib's level 3 on rendered frames,
// and smaller.
constexpr int kCompressionLevel = 1;
constexpr uint8_t kFilterUp = 2;  // each byte less the one above it
constexpr uint8_t kColorRgb = 2;
constexpr uint8_t kColorRgba = 6;
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool Opaque(const gamelib::PixelImage& image) {
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 255) return false;
  return true;
}

// The image's rows into `rows`, each led by its filter byte, with alpha left out when
// `kChannels` is 3.
template <size_t kChannels>
void FilterRows(const gamelib::PixelImage& image, std::vector<uint8_t>& rows) {
  const auto width = static_cast<size_t>(image.width);
  const auto height = static_cast<size_t>(image.height);
  const size_t rowBytes = 1 + width * kChannels;
  rows.resize(rowBytes * height);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = image.rgba.data() + y * width * 4;
    uint8_t* out = rows.data() + y * rowBytes;
    *out++ = kFilterUp;
    if (y == 0) {
      for (size_t x = 0; x < width; ++x, out += kChannels) std::copy_n(row + x * 4, kChannels, out);
      continue;
    }
    const uint8_t* above = row - width * 4;
    for (size_t x = 0; x < width; ++x, out += kChannels) {
      for (size_t c = 0; c < kChannels; ++c)
        out[c] = static_cast<uint8_t>(row[x * 4 + c] - above[x * 4 + c]);
    }
  }
}

void PutBigEndian(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Closes a chunk whose type and `length` bytes of data are in `file` from `start` on: puts the
// length before them and the checksum after.
void CloseChunk(std::vector<uint8_t>& file, size_t start, size_t length) {
  PutBigEndian(file.data() + start - 4, static_cast<uint32_t>(length));
  const size_t end = start + 4 + length;
  file.resize(end + 4);
  PutBigEndian(file.data() + end, libdeflate_crc32(0, file.data() + start, 4 + length));
}

// Opens a chunk: room for its length, then its type. Returns where the type starts.
size_t OpenChunk(std::vector<uint8_t>& file, const char* type) {
  file.resize(file.size() + 4);
  const size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  return start;
}

}  // namespace

void PngEncoder::CompressorDeleter::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

PngEncoder::PngEncoder() : compressor_(libdeflate_alloc_compressor(kCompressionLevel)) {}

bool PngEncoder::Encode(const gamelib::PixelImage& image) {
  if (!compressor_) return false;
  const bool opaque = Opaque(image);
  if (opaque) {
    FilterRows<3>(image, rows_);
  } else {
    FilterRows<4>(image, rows_);
  }

  file_.assign(kSignature.begin(), kSignature.end());
  const size_t header = OpenChunk(file_, "IHDR");
  file_.resize(header + 4 + 13);
  uint8_t* fields = file_.data() + header + 4;
  PutBigEndian(fields, static_cast<uint32_t>(image.width));
  PutBigEndian(fields + 4, static_cast<uint32_t>(image.height));
  // 8 bits a channel; deflate, the five filters, no interlacing.
  fields[8] = 8;
  fields[9] = opaque ? kColorRgb : kColorRgba;
  std::fill(fields + 10, fields + 13, uint8_t{0});
  CloseChunk(file_, header, 13);

  // The pixels are sRGB; rendering intent 0 (perceptual).
  const size_t colourSpace = OpenChunk(file_, "sRGB");
  file_.push_back(0);
  CloseChunk(file_, colourSpace, 1);

  const size_t data = OpenChunk(file_, "IDAT");
  const size_t bound = libdeflate_zlib_compress_bound(compressor_.get(), rows_.size());
  file_.resize(data + 4 + bound);
  const size_t packed = libdeflate_zlib_compress(compressor_.get(), rows_.data(), rows_.size(),
                                                 file_.data() + data + 4, bound);
  if (packed == 0) return false;
  CloseChunk(file_, data, packed);

  CloseChunk(file_, OpenChunk(file_, "IEND"), 0);
  return true;
}

bool PngEncoder::Write(const std::filesystem::path& file, const gamelib::PixelImage& image,
                       std::string& error) {
  if (!Encode(image)) {
    error = file.string() + ": cannot be encoded";
    return false;
  }
  std::string why;
  std::FILE* out = gamelib::engine::CreateFileForWriting(file, why);
  if (out == nullptr) {
    error = file.string() + ": " + why;
    return false;
  }
  const bool written = std::fwrite(file_.data(), 1, file_.size(), out) == file_.size();
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace render_scene
