#include "images/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "images/png_check.h"
#include "images/png_quick_decode.h"
#include "images/texture_decode.h"

namespace gamelib {
namespace {

struct MemoryInput {
  const uint8_t* data;
  size_t size;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep into, size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  if (input->size - input->at < length) png_error(png, "the file ends early");
  std::memcpy(into, input->data + input->at, length);
  input->at += length;
}

// The caller logs a failed decode; libpng's own messages stay off stderr.
[[noreturn]] void StopDecoding(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}
void IgnoreWarning(png_structp, png_const_charp) {}

struct ReadStructs {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, StopDecoding, IgnoreWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;

  ReadStructs() = default;
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

// What the decoder skips: checksums (a file whose checksums are wrong still shows its picture)
// and every chunk but IHDR, PLTE, tRNS, IDAT and IEND.
void SkipWhatThePictureDoesNotNeed(png_structp png) {
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

// Any colour type and bit depth to 8-bit RGBA.
void AskForRgba8(png_structp png, png_infop info) {
  const int colourType = png_get_color_type(png, info);
  png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_strip_16(png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  const bool hasAlpha =
      (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
}

// Decodes with `reader`, whose error handler jumps back here. Nothing in this frame after the
// setjmp may need destroying, so every object with a destructor belongs to the caller.
bool DecodeWith(ReadStructs& reader, MemoryInput& input, TextureImage& out) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_read_fn(png, &input, ReadFromMemory);
  png_set_user_limits(png, kMaxTextureSide, kMaxTextureSide);
  SkipWhatThePictureDoesNotNeed(png);
  png_read_info(png, info);
  AskForRgba8(png, info);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const size_t stride = static_cast<size_t>(width) * 4;
  if (width == 0 || height == 0 || png_get_rowbytes(png, info) != stride) return false;
  try {
    out.rgba.resize(stride * height);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // An interlaced file comes in seven passes, each adding pixels to rows already written.
  for (int pass = 0; pass < passes; ++pass) {
    uint8_t* row = out.rgba.data();
    for (png_uint_32 y = 0; y < height; ++y, row += stride) png_read_row(png, row, nullptr);
  }
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  return true;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> bytes, TextureImage& out) {
  if (!PngLayoutIsSound(bytes)) return false;
  if (DecodeCommonPng(bytes, out)) return true;
  ReadStructs reader;
  if (reader.info == nullptr) return false;
  MemoryInput input{bytes.data(), bytes.size(), 0};
  return DecodeWith(reader, input, out);
}

}  // namespace gamelib
