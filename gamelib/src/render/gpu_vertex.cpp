/*
 * Converts a model's vertices into the fixed layout the shaders read. For each vertex
 * BuildGpuVertices copies the plain attributes, and SetBlend reduces the deform types to three
 * kinds of blend, using Influences to list up to four bone and weight pairs. Bone index boneCount,
 * one past the last real bone, stands for the identity, so every index written is in 0..boneCount.
 */
#include "render/gpu_vertex.h"

namespace gamelib {

namespace {

struct Influence {
  int32_t bone;
  float weight;
};

std::array<Influence, 4> Influences(const Vertex& v) {
  switch (v.deform) {
    case DeformType::Bdef1:
      return {{{v.bones[0], 1.0f}, {-1, 0.0f}, {-1, 0.0f}, {-1, 0.0f}}};
    case DeformType::Bdef2:
    case DeformType::Sdef:
      // Two-bone types use only weights[0]; the second weight is the rest up to 1. The -1 entries
      // are padding that SetBlend skips.
      return {
          {{v.bones[0], v.weights[0]}, {v.bones[1], 1.0f - v.weights[0]}, {-1, 0.0f}, {-1, 0.0f}}};
    case DeformType::Bdef4:
    case DeformType::Qdef:
      break;
  }
  return {{{v.bones[0], v.weights[0]},
           {v.bones[1], v.weights[1]},
           {v.bones[2], v.weights[2]},
           {v.bones[3], v.weights[3]}}};
}

void SetBlend(const Vertex& v, int32_t boneCount, GpuVertex& out) {
  const auto valid = [boneCount](int32_t bone) { return bone >= 0 && bone < boneCount; };
  if (v.deform == DeformType::Sdef && valid(v.bones[0]) && valid(v.bones[1])) {
    const float w0 = v.weights[0];
    const float w1 = 1.0f - w0;
    // Shifting both centres by rw makes their weighted mean sdefC again. On one axis with w0 =
    // 0.25, C = 10, R0 = 4 and R1 = 8, rw is 7, r0 is 7 and r1 is 11, and 0.25 * 7 + 0.75 * 11 =
    // 10; the halved centres are 8.5 and 10.5.
    const glm::vec3 rw = w0 * v.sdefR0 + w1 * v.sdefR1;
    const glm::vec3 r0 = v.sdefC + v.sdefR0 - rw;
    const glm::vec3 r1 = v.sdefC + v.sdefR1 - rw;
    out.bones = {v.bones[0], v.bones[1], boneCount, boneCount};
    out.weights = {w0, w1, 0.0f, 0.0f};
    out.deformAndSlot.x = static_cast<int32_t>(GpuDeform::Sdef);
    out.sdefC = v.sdefC;
    out.sdefCR0 = (v.sdefC + r0) * 0.5f;
    out.sdefCR1 = (v.sdefC + r1) * 0.5f;
    return;
  }
  out.bones = glm::ivec4(boneCount);
  out.weights = glm::vec4(0.0f);
  int used = 0;
  for (const Influence& influence : Influences(v)) {
    // `used` advances only for kept pairs, which closes gaps: bones 5, -1, 2 with weights 0.5,
    // 0.2, 0.3 become 5 and 2 with 0.5 and 0.3.
    if (!valid(influence.bone) || influence.weight == 0.0f) continue;
    out.bones[used] = influence.bone;
    out.weights[used] = influence.weight;
    ++used;
  }
  if (used == 0) out.weights.x = 1.0f;  // the identity bone
  // A Qdef vertex left with no bone goes the linear way, with its full weight on the identity.
  out.deformAndSlot.x = static_cast<int32_t>(
      v.deform == DeformType::Qdef && used > 0 ? GpuDeform::DualQuaternion : GpuDeform::Linear);
}

}  // namespace

std::vector<GpuVertex> BuildGpuVertices(const ModelData& model, const MorphLayout& layout) {
  const auto boneCount = static_cast<int32_t>(model.bones.size());
  const size_t uvCount = model.additionalUvCount;
  // The UV sets are stored per vertex, so with two sets vertex 3 reads entry 6. An array too short
  // for all vertices is ignored and the UVs stay zero.
  const bool hasAdditionalUv =
      uvCount > 0 && model.additionalUvs.size() >= model.vertices.size() * uvCount;
  // A layout made for another vertex count gives no vertex a morph slot.
  const bool hasSlots = layout.slotOfVertex.size() == model.vertices.size();
  std::vector<GpuVertex> vertices(model.vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = model.vertices[i];
    GpuVertex& out = vertices[i];
    out.position = v.position;
    out.normal = v.normal;
    out.uv = v.uv;
    if (hasAdditionalUv) out.additionalUv = model.additionalUvs[i * uvCount];
    SetBlend(v, boneCount, out);
    out.deformAndSlot.y = hasSlots ? layout.slotOfVertex[i] : -1;
    out.edgeScale = v.edgeScale;
  }
  return vertices;
}

}  // namespace gamelib
