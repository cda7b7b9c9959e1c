// Reference skinning on the CPU: a model's vertices under a pose, for tests and tools (the frame
// path has its own, render/skinned_vertices, which follows the shaders). Applies the pose's
// vertex-morph deltas first, then BDEF1/2/4 (linear blending), SDEF (spherical blending about the
// vertex's centre) or QDEF (dual quaternions).
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "anim/pose.h"
#include "formats/model_data.h"

namespace gamelib {

struct SkinnedVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

SkinnedVertex SkinVertex(const Vertex& vertex, const glm::vec3& morphedPosition,
                         const std::vector<glm::mat4>& skinning);

// Every vertex of `model`; `out` is resized to the vertex count.
void SkinModel(const ModelData& model, const MorphLayout& layout, const Pose& pose,
               std::vector<SkinnedVertex>& out);

}  // namespace gamelib
