/*
 * Assigns delta slots to the vertices that morphs move and builds a pose at rest. The layout comes
 * first, because MakeRestPose sizes the delta arrays by its slot count.
 */
#include "anim/pose.h"

#include <glm/gtc/matrix_transform.hpp>

namespace gamelib {

MorphLayout BuildMorphLayout(const ModelData& model) {
  MorphLayout layout;
  layout.slotOfVertex.assign(model.vertices.size(), -1);
  for (const Morph& morph : model.morphs) {
    // The zero is only a mark; the loop below replaces it with the real slot. Morphs that touch
    // vertices 7, 2 and 7 again give vertex 2 slot 0 and vertex 7 slot 1, so a shared vertex has a
    // single slot.
    for (const VertexMorphOffset& o : morph.vertexOffsets) layout.slotOfVertex[o.vertex] = 0;
    for (const UvMorphOffset& o : morph.uvOffsets) layout.slotOfVertex[o.vertex] = 0;
  }
  for (size_t v = 0; v < layout.slotOfVertex.size(); ++v) {
    if (layout.slotOfVertex[v] < 0) continue;
    layout.slotOfVertex[v] = static_cast<int32_t>(layout.vertices.size());
    layout.vertices.push_back(static_cast<uint32_t>(v));
  }
  return layout;
}

// The texture, sphere and toon pairs keep their neutral defaults.
MaterialState RestMaterialState(const Material& material) {
  MaterialState state;
  state.diffuse = material.diffuse;
  state.specular = material.specular;
  state.specularPower = material.specularPower;
  state.ambient = material.ambient;
  state.edgeColor = material.edgeColor;
  state.edgeSize = material.edgeSize;
  return state;
}

Pose MakeRestPose(const ModelData& model, const MorphLayout& layout) {
  Pose pose;
  pose.globals.reserve(model.bones.size());
  for (const Bone& bone : model.bones) {
    // A bone's bind transform is just its position, so global times inverse bind is the identity
    // set for skinning below.
    pose.globals.push_back(glm::translate(glm::mat4(1.0f), bone.position));
  }
  pose.skinning.assign(model.bones.size(), glm::mat4(1.0f));
  pose.morphWeights.assign(model.morphs.size(), 0.0f);
  const size_t slots = layout.vertices.size();
  pose.positionDeltas.assign(slots, glm::vec4(0.0f));
  pose.uvDeltas.assign(slots, glm::vec4(0.0f));
  pose.additionalUvDeltas.assign(slots * model.additionalUvCount, glm::vec4(0.0f));
  pose.materials.reserve(model.materials.size());
  for (const Material& material : model.materials) {
    pose.materials.push_back(RestMaterialState(material));
  }
  return pose;
}

}  // namespace gamelib
