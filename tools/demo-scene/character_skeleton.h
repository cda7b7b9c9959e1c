// The demo character's bones: the standard names and hierarchy of such figures, the two leg IK
// chains per side, eyes, fingers, and two physics-driven twin tails.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

#include "formats/model_data.h"

namespace gamelib::demo {

void AddCharacterBones(ModelData& model);

// Index of the bone named `name`; throws std::out_of_range when there is none.
int32_t BoneIndex(const ModelData& model, std::string_view name);
glm::vec3 BonePosition(const ModelData& model, std::string_view name);

// The finger bone names of one hand, without the side prefix, root to tip per finger.
inline constexpr std::string_view kFingerBones[] = {
    "親指１", "親指２", "人指１", "人指２", "人指３", "中指１", "中指２",
    "中指３", "薬指１", "薬指２", "薬指３", "小指１", "小指２", "小指３"};

}  // namespace gamelib::demo
