#include "images/jpeg_decode.h"

#include <turbojpeg.h>

#include <climits>
#include <memory>

#include "images/jpeg_check.h"
#include "images/texture_decode.h"

namespace gamelib {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using DecompressHandle = std::unique_ptr<void, HandleCloser>;

// Four-colour JPEGs store each ink inverted (255 = no ink), so a channel is ink * key / 255.
void CmykToRgba(std::vector<uint8_t>& pixels) {
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const unsigned key = pixels[i + 3];
    for (size_t c = 0; c < 3; ++c) {
      pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * key + 127) / 255);
    }
    pixels[i + 3] = 255;
  }
}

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
  // Four-colour files come out as CMYK, which is then turned into RGB here.
  const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // Slightly corrupt scan data decodes with blemishes, as most viewers show it: the decoder
  // reports that as a warning after filling every pixel. The layout check has already refused
  // files too short for their frame. The scan limit keeps a progressive file from costing
  // unbounded time.
  const int flags = TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), bytes.data(), size, rgba.data(), width, 0, height,
                    cmyk ? TJPF_CMYK : TJPF_RGBA, flags) != 0 &&
      tjGetErrorCode(handle.get()) != TJERR_WARNING) {
    return false;
  }
  if (cmyk) CmykToRgba(rgba);
  out.width = width;
  out.height = height;
  out.rgba = std::move(rgba);
  return true;
}

}  // namespace gamelib
