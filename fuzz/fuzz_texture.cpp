// Fuzzes DecodeTextureBytes: any bytes give a decoded image or the white failure image, never a
// crash, and the pixel buffer always matches the size it reports. Images whose header claims more
// than kMaxFuzzedPixels are skipped before decoding, so real textures can seed the corpus without
// timing out; their headers are still read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "claimed_texture_size.h"
#include "images/texture_decode.h"

namespace {

constexpr uint64_t kMaxFuzzedPixels = uint64_t{512} * 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::optional<uint64_t> claimed = gamelib::fuzz::ClaimedPixels({data, size});
  if (claimed && *claimed > kMaxFuzzedPixels) return 0;
  gamelib::TextureImage image;
  gamelib::DecodeTextureBytes({data, size}, image);
  const bool sizeMatches =
      image.width > 0 && image.height > 0 &&
      image.rgba.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  if (!sizeMatches) std::abort();
  return 0;
}
