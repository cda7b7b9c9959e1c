#include "png_file.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace render_scene {
namespace {

constexpr int kCompressionLevel = 3;

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool Encode(std::FILE* out, const gamelib::PixelImage& image, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePngFile(const std::filesystem::path& file, const gamelib::PixelImage& image,
                  std::string& error) {
  std::vector<png_bytep> rows(static_cast<size_t>(image.height));
  for (size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(image.rgba.data() + y * static_cast<size_t>(image.width) * 4);
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  const bool encoded = out != nullptr && Encode(out, image, rows.data());
  const bool closed = out != nullptr && std::fclose(out) == 0;
  if (!encoded || !closed) {
    error = file.string() + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace render_scene
