// Uploading decoded images as mipmapped RGBA8 textures, with the levels made on the CPU.
//
// The levels an image came with (TextureImage::mips) are uploaded as they are; otherwise they are
// made here one at a time, each from the one above, so that besides the image only two levels are
// alive; each is made on another thread while the GL takes the one above.
// UploadTextureFreeingPixels also lets the image's own pixels go as soon as level 1 is made from
// them: the GL's copy and one image are the peak.
#pragma once

#include "assets/model_asset.h"

namespace gamelib {

// Row 0 of the image becomes v = 0, so UVs sample as the files store them. An image whose size
// does not match its pixels, or that is larger than the GL allows, uploads as plain white.
unsigned UploadTexture(const TextureImage& image);
// The same; afterwards the image keeps its size and flags but no pixels.
unsigned UploadTextureFreeingPixels(TextureImage& image);

}  // namespace gamelib
