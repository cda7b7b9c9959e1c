// ModelAsset: everything loaded from disk for one model, unchanged once loaded but for the
// textures' pixels, which go once they are uploaded. The model's data, its decoded textures (white
// where a file could not be read), the shared toon ramps it may use, and the motions found beside
// it in the order "k = 0, 1, 2, ...".
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/model_data.h"
#include "formats/motion_data.h"
#include "images/texture_image.h"

namespace gamelib {

struct ModelAsset {
  std::filesystem::path file;  // as resolved on disk
  std::shared_ptr<const ModelData> model;
  // One per model.textures entry, same order.
  std::vector<TextureImage> textures;
  // Ramps for shared toons 0..9 ("toon01.bmp" .. "toon10.bmp"): the built-in ones unless the
  // model's folder holds a file of that name.
  std::array<TextureImage, 10> sharedToons;
  std::vector<std::string> missingTextures;  // names as the model gives them
  // Once the textures are on the GPU their pixels go (ReleaseTexturePixels); sizes and flags stay.
  bool texturePixelsReleased = false;
  // Motions found beside the model: motions[k] is animation k.
  std::vector<std::filesystem::path> motionFiles;
  std::vector<std::shared_ptr<const MotionData>> motions;
};

}  // namespace gamelib
