// A model's vertices, or one vertex, skinned by the library's own skinning
// (render/skinned_vertices.h, the one the frame draws with), for tests that check deforms.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "anim/pose.h"
#include "formats/model_data.h"
#include "render/gpu_vertex.h"

namespace gamelib::testing {

// Every vertex of `model` under `pose`, morphs first.
std::vector<SkinnedGpuVertex> SkinnedModel(const ModelData& model, const MorphLayout& layout,
                                           const Pose& pose);

// `vertex` alone under one matrix per bone (global * inverse bind), unmorphed.
SkinnedGpuVertex SkinnedVertex(const Vertex& vertex, const std::vector<glm::mat4>& skinning);

}  // namespace gamelib::testing
