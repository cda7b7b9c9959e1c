// The ten shared toon ramps "toon01.bmp" .. "toon10.bmp", generated here: 32 x 32 vertical ramps,
// lit colour at the top, shadow colour at the bottom. 01-06 follow the look of the ramps models
// are made for; 07-10 are a light two-tone stand-in.
#pragma once

#include <string>
#include <string_view>

#include "assets/model_asset.h"

namespace gamelib {

inline constexpr int kSharedToonCount = 10;
inline constexpr int kToonRampSize = 32;

// "toon01.bmp" for index 0 .. "toon10.bmp" for index 9.
std::string SharedToonFileName(int index);
// The index 0..9 a name such as "toon05.bmp" (any case) stands for, or -1.
int SharedToonIndex(std::string_view name);
TextureImage BuiltInToonRamp(int index);

}  // namespace gamelib
