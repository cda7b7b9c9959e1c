/*
 * Moves vertices from their bind position to a pose by blending the skinning matrices of their
 * bones. SkinModel adds each vertex's morph offset and hands the result to SkinVertex, which picks
 * one of three blends by the vertex's deform type. The matrices already map bind space to posed
 * model space, so no bind offsets are needed here. No state is kept between calls.
 */
#include "anim/cpu_skinning.h"

#include <glm/gtc/quaternion.hpp>

namespace gamelib {
namespace {

// Bone i's matrix, or null for "no bone".
const glm::mat4* MatrixOf(int32_t bone, const std::vector<glm::mat4>& skinning) {
  if (bone < 0 || static_cast<size_t>(bone) >= skinning.size()) return nullptr;
  return &skinning[static_cast<size_t>(bone)];
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > 1e-12f ? v / len : glm::vec3(0.0f, 1.0f, 0.0f);
}

SkinnedVertex Linear(const Vertex& v, const glm::vec3& p, const std::vector<glm::mat4>& skinning,
                     int count) {
  glm::mat4 blended(0.0f);
  for (int i = 0; i < count; ++i) {
    const glm::mat4* m = MatrixOf(v.bones[i], skinning);
    // One bone counts fully whatever weight is stored, and the second of two gets what the first
    // leaves: 0.7 stored means 0.3 for the other. Four weights are used as stored.
    const float w = count == 1 ? 1.0f : (count == 2 && i == 1 ? 1.0f - v.weights[0] : v.weights[i]);
    if (m != nullptr) blended += *m * w;
  }
  return {glm::vec3(blended * glm::vec4(p, 1.0f)), SafeNormalize(glm::mat3(blended) * v.normal)};
}

SkinnedVertex Spherical(const Vertex& v, const glm::vec3& p,
                        const std::vector<glm::mat4>& skinning) {
  const glm::mat4* a = MatrixOf(v.bones[0], skinning);
  const glm::mat4* b = MatrixOf(v.bones[1], skinning);
  // The spherical blend needs both rotations, so with one bone missing the vertex falls back to
  // the two-bone linear blend.
  if (a == nullptr || b == nullptr) return Linear(v, p, skinning, 2);
  const float w0 = v.weights[0], w1 = 1.0f - w0;
  // Subtracting the weighted mean rw makes r0 and r1 average to sdefC under the same weights. With
  // w0 = 0.25, R0 = (4, 0, 0) and R1 = 0, rw is (1, 0, 0) and the offsets from the centre are 3
  // and -1: 0.25 * 3 - 0.75 * 1 = 0. Unmoved bones therefore leave the vertex at p.
  const glm::vec3 rw = v.sdefR0 * w0 + v.sdefR1 * w1;
  const glm::vec3 r0 = v.sdefC + v.sdefR0 - rw;
  const glm::vec3 r1 = v.sdefC + v.sdefR1 - rw;
  const glm::vec3 cr0 = (v.sdefC + r0) * 0.5f;
  const glm::vec3 cr1 = (v.sdefC + r1) * 0.5f;
  const glm::quat qa = glm::quat_cast(glm::mat3(*a));
  const glm::quat qb = glm::quat_cast(glm::mat3(*b));
  const glm::quat q = glm::normalize(glm::slerp(qa, qb, w1));
  const glm::vec3 position = q * (p - v.sdefC) + glm::vec3(*a * glm::vec4(cr0, 1.0f)) * w0 +
                             glm::vec3(*b * glm::vec4(cr1, 1.0f)) * w1;
  return {position, SafeNormalize(q * v.normal)};
}

SkinnedVertex DualQuaternion(const Vertex& v, const glm::vec3& p,
                             const std::vector<glm::mat4>& skinning) {
  glm::quat real(0.0f, 0.0f, 0.0f, 0.0f), dual(0.0f, 0.0f, 0.0f, 0.0f);
  glm::quat first(0.0f, 0.0f, 0.0f, 0.0f);
  bool haveFirst = false;
  for (int i = 0; i < 4; ++i) {
    const glm::mat4* m = MatrixOf(v.bones[i], skinning);
    if (m == nullptr) continue;
    glm::quat r = glm::normalize(glm::quat_cast(glm::mat3(*m)));
    const glm::vec3 t((*m)[3]);
    if (!haveFirst) {
      first = r;
      haveFirst = true;
    } else if (glm::dot(first, r) < 0.0f) {
      // q and -q are the same rotation but cancel when summed, so each one is brought to the first
      // bone's side.
      r = -r;
    }
    // The dual part holds half the translation times the rotation; the last step below inverts
    // this to get the translation back.
    const glm::quat d = glm::quat(0.0f, t.x, t.y, t.z) * r * 0.5f;
    real += r * v.weights[i];
    dual += d * v.weights[i];
  }
  const float len = glm::length(real);
  // Reached when no bone was found or the weights sum to nothing; dividing would give NaN, so the
  // vertex stays where its morphs put it.
  if (len < 1e-12f) return {p, v.normal};
  real /= len;
  dual /= len;
  const glm::quat t = dual * glm::conjugate(real) * 2.0f;
  return {real * p + glm::vec3(t.x, t.y, t.z), SafeNormalize(real * v.normal)};
}

}  // namespace

SkinnedVertex SkinVertex(const Vertex& vertex, const glm::vec3& p,
                         const std::vector<glm::mat4>& skinning) {
  switch (vertex.deform) {
    case DeformType::Bdef1:
      return Linear(vertex, p, skinning, 1);
    case DeformType::Bdef2:
      return Linear(vertex, p, skinning, 2);
    case DeformType::Bdef4:
      return Linear(vertex, p, skinning, 4);
    case DeformType::Sdef:
      return Spherical(vertex, p, skinning);
    case DeformType::Qdef:
      return DualQuaternion(vertex, p, skinning);
  }
  return {p, vertex.normal};
}

void SkinModel(const ModelData& model, const MorphLayout& layout, const Pose& pose,
               std::vector<SkinnedVertex>& out) {
  out.resize(model.vertices.size());
  for (size_t i = 0; i < model.vertices.size(); ++i) {
    const Vertex& v = model.vertices[i];
    glm::vec3 p = v.position;
    // Vertices without a slot, given as a negative number, have no morph offset and start from
    // their bind position.
    const int32_t slot = i < layout.slotOfVertex.size() ? layout.slotOfVertex[i] : -1;
    if (slot >= 0 && static_cast<size_t>(slot) < pose.positionDeltas.size()) {
      p += glm::vec3(pose.positionDeltas[static_cast<size_t>(slot)]);
    }
    out[i] = SkinVertex(v, p, pose.skinning);
  }
}

}  // namespace gamelib
