// How PMD's packed conventions map onto ModelData, shared by the PMD reader and writer:
// the "texture*sphere" material name, the toon list, and the display frames PMD leaves implicit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "formats/model_data.h"

namespace gamelib::pmd {

inline constexpr int kToonCount = 10;
inline constexpr const char* kRootFrameName = "Root";
inline constexpr const char* kMorphFrameName = "表情";
inline constexpr const char* kMorphFrameNameEnglish = "Exp";
// PMD IK links whose name contains this ("knee") bend about X only, never straight.
inline constexpr std::string_view kKneeName = "ひざ";

struct TextureName {
  std::string texture;  // colour texture, empty for none
  std::string sphere;   // sphere map, empty for none
  SphereMode sphereMode = SphereMode::None;
};

// Splits a decoded (UTF-8) material texture field: "tex", "tex*sphere" or a lone sphere map.
TextureName SplitTextureName(std::string_view name);
// The inverse: the field text for a colour texture and a sphere map (either may be empty).
std::string JoinTextureName(std::string_view texture, std::string_view sphere);

// 0..9 when `name` is one of the shared ramps toon01.bmp .. toon10.bmp (any case).
std::optional<int> SharedToonIndex(std::string_view name);
// "toon01.bmp" .. "toon10.bmp" for 0..9.
std::string SharedToonName(int index);

}  // namespace gamelib::pmd
