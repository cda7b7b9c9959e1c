// Fuzzes DecodeTextureBytes: any bytes give a decoded image or the white failure image, never a
// crash, and the pixel buffer always matches the size it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "assets/texture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gamelib::TextureImage image;
  gamelib::DecodeTextureBytes({data, size}, image);
  const bool sizeMatches =
      image.width > 0 && image.height > 0 &&
      image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (!sizeMatches) std::abort();
  return 0;
}
