#include "assets/jpeg_decode.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

#include "assets/jpeg_check.h"
#include "assets/texture_decode.h"

namespace gamelib {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using DecompressHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

bool DecodeJpeg(std::span<const uint8_t> bytes, TextureImage& out) {
  if (bytes.size() > ULONG_MAX || !JpegLayoutIsSound(bytes)) return false;
  const DecompressHandle handle(tjInitDecompress());
  if (!handle) return false;
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0;
  int height = 0;
  int subsampling = 0;
  int colourspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), size, &width, &height, &subsampling,
                          &colourspace) != 0) {
    return false;
  }
  if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
    return false;
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Warnings (corrupt or missing data) fail the decode rather than leave grey blocks behind;
  // the scan limit keeps a progressive file from costing unbounded time.
  const int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), bytes.data(), size, rgba.data(), width, 0, height, TJPF_RGBA,
                    flags) != 0) {
    return false;
  }
  out.width = width;
  out.height = height;
  out.rgba = std::move(rgba);
  return true;
}

}  // namespace gamelib
