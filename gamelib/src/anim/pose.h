// Pose: a model's state at one moment, as the renderer consumes it.
// Sized once for a model (MakeRestPose) and refilled in place every frame: nothing is allocated
// on the frame path.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "formats/model_data.h"

namespace gamelib {

// Vertices touched by any vertex, UV or additional-UV morph: slot i of the delta arrays belongs
// to vertex `vertices[i]`; `slotOfVertex[v]` is v's slot, or -1.
struct MorphLayout {
  std::vector<uint32_t> vertices;
  std::vector<int32_t> slotOfVertex;
};
MorphLayout BuildMorphLayout(const ModelData& model);

// A material after material morphs. The three colour-factor pairs modulate the sampled texture,
// sphere and toon colours: sampled * mul + add (neutral: mul 1, add 0).
struct MaterialState {
  glm::vec4 diffuse{1.0f};
  glm::vec3 specular{0.0f};
  float specularPower = 0.0f;
  glm::vec3 ambient{0.0f};
  glm::vec4 edgeColor{0.0f, 0.0f, 0.0f, 1.0f};
  float edgeSize = 1.0f;
  glm::vec4 textureMul{1.0f}, textureAdd{0.0f};
  glm::vec4 sphereMul{1.0f}, sphereAdd{0.0f};
  glm::vec4 toonMul{1.0f}, toonAdd{0.0f};
};
MaterialState RestMaterialState(const Material& material);

struct Pose {
  std::vector<glm::mat4> globals;   // per bone, model space
  std::vector<glm::mat4> skinning;  // per bone: global * inverse(bind) (bind is a translation)
  std::vector<float> morphWeights;  // per morph, after group morphs
  std::vector<glm::vec4> positionDeltas;      // per morph slot, xyz used
  std::vector<glm::vec4> uvDeltas;            // per morph slot, xy used
  std::vector<glm::vec4> additionalUvDeltas;  // per morph slot * additionalUvCount
  std::vector<MaterialState> materials;       // per material
  bool morphsActive = false;  // some delta is non-zero (the renderer may skip the upload otherwise)
  uint64_t revision = 0;      // changes whenever any field changes
};

// The bind pose: identity skinning, zero deltas, rest materials.
Pose MakeRestPose(const ModelData& model, const MorphLayout& layout);

}  // namespace gamelib
