// Writing a frame as a PNG file through libpng, with a fast compression level: the frames are
// many and large, and a few percent of size is worth less than the time.
#pragma once

#include <filesystem>
#include <string>

#include "render/headless_target.h"

namespace render_scene {

// False with `error` naming the file when it cannot be written.
bool WritePngFile(const std::filesystem::path& file, const gamelib::PixelImage& image,
                  std::string& error);

}  // namespace render_scene
