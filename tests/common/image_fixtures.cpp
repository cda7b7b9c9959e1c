/*
 * Writes image files byte by byte or through stb and libpng, so that a test can compare decoded
 * pixels with the ones it supplied. BMP, TGA and DDS headers are laid out by hand from the
 * little-endian helpers, plain PNG and JPEG come from stb, and libpng handles the PNG layouts that
 * need a chosen colour type, depth, palette or interlacing. Each maker returns the complete file
 * as a vector. The last function checks what the decoder leaves behind when it refuses such bytes.
 */
#include "common/image_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "images/texture_decode.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gamelib::testing {
namespace {

// Low byte first: 0x1234 is stored as 34 12. Bits above the sixteenth are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Rows lie top first without padding: in an image 2 wide, pixel (1, 1) starts at byte (1 * 2 + 1)
// * 4 = 12.
const uint8_t* PixelAt(const Pixels& pixels, int x, int y) {
  return &pixels.rgba[static_cast<size_t>((y * pixels.width + x) * 4)];
}

// Callback for stb, which may hand over a file in several pieces, so each piece is appended and
// nothing is overwritten.
void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> MakeBmp(const Pixels& pixels, int bitsPerPixel) {
  const uint32_t bytesPerPixel = static_cast<uint32_t>(bitsPerPixel / 8);
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (15 + 3)
  // & ~3 gives 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(pixels.width) * bytesPerPixel + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(pixels.height);
  std::vector<uint8_t> out{'B', 'M'};
  // The pixels start after a 14-byte file header and a 40-byte info header, hence 54 here and in
  // the offset field below.
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(pixels.width));
  // A positive height tells readers that the rows run bottom-up, which is why the loop below
  // starts at the last row.
  Put32(out, static_cast<uint32_t>(pixels.height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bitsPerPixel));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = pixels.height - 1; y >= 0; --y) {
    const size_t rowStart = out.size();
    for (int x = 0; x < pixels.width; ++x) {
      const uint8_t* p = PixelAt(pixels, x, y);
      out.insert(out.end(), {p[2], p[1], p[0]});
      if (bytesPerPixel == 4) out.push_back(p[3]);
    }
    // Fills the row up to rowBytes with zeros; the sizes already written in the header count this
    // padding.
    out.resize(rowStart + rowBytes, 0);
  }
  return out;
}

std::vector<uint8_t> MakeTga(const Pixels& pixels, bool topDown) {
  // The 2 is the type for uncompressed true colour. These 12 bytes end with the zero image origin,
  // right before the width.
  std::vector<uint8_t> out{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, static_cast<uint32_t>(pixels.width));
  Put16(out, static_cast<uint32_t>(pixels.height));
  out.push_back(32);
  // The low four bits give the number of alpha bits, 8, and 0x20 says that the first stored row is
  // the top one.
  out.push_back(static_cast<uint8_t>(8 | (topDown ? 0x20 : 0)));
  for (int row = 0; row < pixels.height; ++row) {
    // With a height of 3 and topDown false, the source rows are taken in the order 2, 1, 0.
    const int y = topDown ? row : pixels.height - 1 - row;
    for (int x = 0; x < pixels.width; ++x) {
      const uint8_t* p = PixelAt(pixels, x, y);
      out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  return out;
}

std::vector<uint8_t> MakePng(const Pixels& pixels) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(AppendToVector, &out, pixels.width, pixels.height, 4, pixels.rgba.data(),
                         pixels.width * 4);
  return out;
}

namespace {

// Grey and palette images fall to the default: both store one sample per pixel.
size_t ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Samples packed as the file stores them: big-endian at 16 bits, first sample in the high bits
// below 8.
std::vector<uint8_t> PackedRows(const PngLayout& layout, size_t rowBytes) {
  const size_t rowSamples = static_cast<size_t>(layout.width) * ChannelsOf(layout.colourType);
  const auto depth = static_cast<size_t>(layout.depth);
  // The zero fill matters below 8 bits, where several samples are OR-ed into the same byte.
  std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(layout.height), 0);
  for (size_t y = 0; y < static_cast<size_t>(layout.height); ++y) {
    uint8_t* row = &rows[y * rowBytes];
    for (size_t i = 0; i < rowSamples; ++i) {
      // Too few samples make at() throw, so a layout that does not match its size cannot pass
      // unnoticed.
      const uint16_t value = layout.samples.at(y * rowSamples + i);
      if (depth == 16) {
        row[2 * i] = static_cast<uint8_t>(value >> 8);
        row[2 * i + 1] = static_cast<uint8_t>(value);
      } else {
        const size_t bit = i * depth;
        // At depth 2, sample 5 begins at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. At depth 8
        // the shift is 0. A value of 2^depth or more would spill into its neighbour's bits.
        row[bit / 8] |= static_cast<uint8_t>(value << (8 - depth - bit % 8));
      }
    }
  }
  return rows;
}

// libpng requires that its error handler does not return. Aborting here means MakePngOf needs no
// setjmp.
[[noreturn]] void FailWriting(png_structp, png_const_charp message) {
  std::fprintf(stderr, "libpng could not write the fixture: %s\n", message);
  std::abort();
}

void AppendPngBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::vector<uint8_t> MakePngOf(const PngLayout& layout) {
  // Rounds up to whole bytes: 5 grey pixels at depth 2 are 10 bits, and (10 + 7) / 8 gives 2.
  const size_t rowBytes = (static_cast<size_t>(layout.width) * ChannelsOf(layout.colourType) *
                               static_cast<size_t>(layout.depth) +
                           7) /
                          8;
  std::vector<uint8_t> rows = PackedRows(layout, rowBytes);
  // These point into rows, which must stay unchanged in size until the image is written. Rows are
  // full width even for Adam7, as png_write_image picks out the passes itself.
  std::vector<png_bytep> rowPointers;
  for (size_t y = 0; y < static_cast<size_t>(layout.height); ++y)
    rowPointers.push_back(&rows[y * rowBytes]);

  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, FailWriting, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, layout.filters);
  // libpng emits an image data chunk whenever this buffer fills, so a small buffer splits the data
  // over several chunks.
  png_set_compression_buffer_size(png, 256);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.depth, layout.colourType,
               layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours;
  // An incomplete triple at the end is ignored: 7 bytes give 2 colours.
  for (size_t i = 0; i + 2 < layout.palette.size(); i += 3) {
    colours.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
  }
  if (!colours.empty()) png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
  // For palette images tRNS holds one alpha per leading entry; for grey and RGB images it holds a
  // single colour key, set in the next block.
  if (!layout.paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout.paletteAlpha.data(),
                 static_cast<int>(layout.paletteAlpha.size()), nullptr);
  }
  if (!layout.transparent.empty()) {
    png_color_16 key{};
    // One sample means a grey key; otherwise three are needed, and at() throws if there are fewer.
    if (layout.transparent.size() == 1) {
      key.gray = layout.transparent[0];
    } else {
      key.red = layout.transparent.at(0);
      key.green = layout.transparent.at(1);
      key.blue = layout.transparent.at(2);
    }
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  // Writes the header, palette and transparency chunks, so everything above has to be set before
  // this call.
  png_write_info(png, info);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// JPEG is lossy and has no alpha, so even at quality 95 a test should expect colours close to the
// given ones, not equal.
std::vector<uint8_t> MakeJpeg(const Pixels& pixels) {
  std::vector<uint8_t> out;
  stbi_write_jpg_to_func(AppendToVector, &out, pixels.width, pixels.height, 4, pixels.rgba.data(),
                         95);
  return out;
}

namespace {

// Writes the 4-byte magic and the 124-byte header, 128 bytes in all, which the pixel data must
// follow directly.
std::vector<uint8_t> DdsHeader(int width, int height, uint32_t formatFlags, uint32_t fourCc,
                               uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                               uint32_t alpha) {
  std::vector<uint8_t> out{'D', 'D', 'S', ' '};
  Put32(out, 124);
  Put32(out, 0x1007);  // caps, height, width, pixel format
  Put32(out, static_cast<uint32_t>(height));
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, 0);  // pitch
  Put32(out, 0);  // depth
  Put32(out, 1);  // mip levels
  for (int i = 0; i < 11; ++i) Put32(out, 0);
  Put32(out, 32);
  Put32(out, formatFlags);
  Put32(out, fourCc);
  Put32(out, bitCount);
  Put32(out, red);
  Put32(out, green);
  Put32(out, blue);
  Put32(out, alpha);
  Put32(out, 0x1000);  // texture
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  return out;
}

}  // namespace

std::vector<uint8_t> MakeDds(int width, int height, const std::string& fourCc,
                             const std::vector<uint8_t>& data) {
  // Packs the first character into the lowest byte, so Put32 writes the four back in reading
  // order. The inner cast keeps a negative char from setting the higher bytes.
  const uint32_t code = static_cast<uint32_t>(static_cast<uint8_t>(fourCc[0])) |
                        static_cast<uint32_t>(static_cast<uint8_t>(fourCc[1])) << 8 |
                        static_cast<uint32_t>(static_cast<uint8_t>(fourCc[2])) << 16 |
                        static_cast<uint32_t>(static_cast<uint8_t>(fourCc[3])) << 24;
  std::vector<uint8_t> out = DdsHeader(width, height, 0x4, code, 0, 0, 0, 0, 0);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> MakeMaskedDds(int width, int height, uint32_t bitCount, uint32_t red,
                                   uint32_t green, uint32_t blue, uint32_t alpha,
                                   const std::vector<uint8_t>& data) {
  // 0x40 declares RGB masks, and 0x1 adds that the alpha mask is meaningful; a zero alpha mask
  // therefore describes an opaque image.
  const uint32_t flags = 0x40 | (alpha != 0 ? 0x1u : 0u);
  std::vector<uint8_t> out = DdsHeader(width, height, flags, 0, bitCount, red, green, blue, alpha);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

void ExpectRefusedAsPlainWhite(const std::vector<uint8_t>& bytes) {
  TextureImage image;
  // A width other than 1 beforehand shows that the decoder resets the image itself and does not
  // merely leave it alone.
  image.width = 7;
  EXPECT_FALSE(DecodeTextureBytes(bytes, image));
  EXPECT_FALSE(image.loaded);
  EXPECT_EQ(image.width, 1);
  EXPECT_EQ(image.height, 1);
  EXPECT_EQ(image.rgba, (std::vector<uint8_t>{255, 255, 255, 255}));
}

}  // namespace gamelib::testing
