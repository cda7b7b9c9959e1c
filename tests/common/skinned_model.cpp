/*
 * Builds GPU vertices from a model and skins them on the CPU under a pose; the single-vertex form
 * wraps its input in a throwaway one-vertex model.
 */
#include "common/skinned_model.h"

#include "render/skinned_vertices.h"

namespace gamelib::testing {

std::vector<SkinnedGpuVertex> SkinnedModel(const ModelData& model, const MorphLayout& layout,
                                           const Pose& pose) {
  const std::vector<GpuVertex> vertices = BuildGpuVertices(model, layout);
  std::vector<SkinnedGpuVertex> skinned(vertices.size());
  SkinVertices(vertices, pose, model.additionalUvCount, skinned);
  return skinned;
}

SkinnedGpuVertex SkinnedVertex(const Vertex& vertex, const std::vector<glm::mat4>& skinning) {
  ModelData model;
  // Default bones give the model one bone per matrix; `vertex` must index below that count.
  model.bones.resize(skinning.size());
  model.vertices = {vertex};
  Pose pose;
  pose.skinning = skinning;
  return SkinnedModel(model, MorphLayout{}, pose).front();
}

}  // namespace gamelib::testing
