// The material uniform block (std140, as kMaterialGlsl declares it), filled from a material's
// file data and its state after morphs.
#pragma once

#include <glm/glm.hpp>

#include "anim/pose.h"
#include "formats/model_data.h"

namespace gamelib {

struct MaterialBlock {
  glm::vec4 diffuse;
  glm::vec4 specularAndPower;
  glm::vec4 ambient;
  glm::vec4 edgeColor;
  glm::vec4 textureMul, textureAdd;
  glm::vec4 sphereMul, sphereAdd;
  glm::vec4 toonMul, toonAdd;
  glm::vec4 edgeSize;  // x
  // x: has a texture, y: SphereMode (None when it has no sphere texture), z: receives self
  // shadow, w: has a toon ramp
  glm::ivec4 modes;
};
static_assert(sizeof(MaterialBlock) == 12 * 16, "std140 layout of MaterialBlock");

MaterialBlock MakeMaterialBlock(const Material& material, const MaterialState& state);

}  // namespace gamelib
