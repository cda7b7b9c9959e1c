// The smaller levels of a texture (its mipmaps), worked out where the pixels are decoded rather
// than by the GL, which on a software driver builds and runs shaders for it at upload.
//
// Level k is max(1, width >> k) x max(1, height >> k), down to 1 x 1, as the GL sizes them. Each
// texel is the level above sampled linearly at the texel's centre, as the GL's own mipmaps are
// made: the average of the 2 x 2 texels it covers where that level's sides are even. Alpha is
// averaged like the colours (not premultiplied).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "images/texture_image.h"

namespace gamelib {

// How many levels follow level 0.
int MipLevelCount(int width, int height);
// The bytes of levels 1 .. MipLevelCount, one after another, RGBA8.
size_t MipChainBytes(int width, int height);
// Those levels for image.rgba; empty when its pixels do not match its size.
std::vector<uint8_t> MipLevels(const TextureImage& image);
// The level below one of `width` x `height` RGBA8 pixels: max(1, width / 2) x max(1, height / 2).
// Making the chain one level at a time keeps only two levels alive.
std::vector<uint8_t> NextMipLevel(const uint8_t* above, int width, int height);

}  // namespace gamelib
