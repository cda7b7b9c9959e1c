// Uploading decoded images as mipmapped RGBA8 textures, with the levels made on the CPU.
#pragma once

#include "assets/model_asset.h"

namespace gamelib {

// Row 0 of the image becomes v = 0, so UVs sample as the files store them. An image whose size
// does not match its pixels, or that is larger than the GL allows, uploads as plain white.
unsigned UploadTexture(const TextureImage& image);

}  // namespace gamelib
