/*
 * Packs a material's posed values into four-component slots, zeroing the spare ones, and reduces
 * its texture indices and flags to integers.
 */
#include "render/material_block.h"

namespace gamelib {

MaterialBlock MakeMaterialBlock(const Material& material, const MaterialState& state) {
  // A shared toon index gives a ramp only from 0 to 9, so 10 gives none, while an index of the
  // model's own need only be non-negative.
  const bool hasToon =
      material.sharedToon ? material.toon >= 0 && material.toon <= 9 : material.toon >= 0;
  const bool hasSphere = material.sphereTexture >= 0 && material.sphereMode != SphereMode::None;
  return MaterialBlock{
      state.diffuse,
      glm::vec4(state.specular, state.specularPower),
      glm::vec4(state.ambient, 0.0f),
      state.edgeColor,
      state.textureMul,
      state.textureAdd,
      state.sphereMul,
      state.sphereAdd,
      state.toonMul,
      state.toonAdd,
      glm::vec4(state.edgeSize, 0.0f, 0.0f, 0.0f),
      glm::ivec4(material.texture >= 0 ? 1 : 0,
                 hasSphere ? static_cast<int>(material.sphereMode) : 0,
                 (material.flags & MaterialFlag::ReceiveShadow) != 0 ? 1 : 0, hasToon ? 1 : 0),
  };
}

}  // namespace gamelib
