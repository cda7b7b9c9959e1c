// Writing a frame as a PNG file, compressed by libdeflate at its fastest level: the frames are
// many and large, and a few percent of size is worth less than the time. Each row is stored as
// its difference from the row above; an opaque frame (every alpha 255, as render-scene draws
// them) is stored without its alpha. The file says its pixels are sRGB (an sRGB chunk). The
// same frame gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gamelib/pixel_image.h"

struct libdeflate_compressor;

namespace render_scene {

// Keeps its compressor and buffers from frame to frame; one per writing thread.
class PngEncoder {
 public:
  PngEncoder();
  // False with `error` naming the file when it cannot be written. A link, FIFO or folder in the
  // file's place is refused, never written through or waited on.
  bool Write(const std::filesystem::path& file, const gamelib::PixelImage& image,
             std::string& error);

 private:
  struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const;
  };
  bool Encode(const gamelib::PixelImage& image);

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor_;
  std::vector<uint8_t> rows_;  // filtered
  std::vector<uint8_t> file_;
};

}  // namespace render_scene
