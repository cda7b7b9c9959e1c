/*
 * Poses vertices on the CPU in two stages: morph deltas shift position and UVs, then bones move
 * the morphed position and the normal. SkinVertices runs the loop and picks one of three methods
 * by the vertex's own deform value. SkinLinear blends whole matrices; SkinSdef and SkinDualQuat
 * blend rotations that QuatFromRotation takes from the matrices. Each changes position and normal
 * in place, so morphs have to be applied first.
 */
#include "render/skinned_vertices.h"

#include <cmath>

namespace gamelib {

namespace {

const glm::mat4 kIdentity(1.0f);

// Refers to the pose's matrices without copying them, so it must not outlive the pose. With 10
// matrices, index -1 and index 10 both give the identity.
struct Bones {
  const std::vector<glm::mat4>& skinning;
  const glm::mat4& operator[](int32_t bone) const {
    return bone >= 0 && static_cast<size_t>(bone) < skinning.size()
               ? skinning[static_cast<size_t>(bone)]
               : kIdentity;
  }
};

// Quaternions as the shaders hold them: (x, y, z, w) in a vec4.
glm::vec4 QuatFromRotation(const glm::mat4& m) {
  const float trace = m[0][0] + m[1][1] + m[2][2];
  // For a rotation s is four times |w|, and a positive trace keeps it above 2, well away from a
  // division by zero. The identity has trace 3 and s = 4, which gives (0, 0, 0, 1).
  if (trace > 0.0f) {
    const float s = 2.0f * std::sqrt(trace + 1.0f);
    return glm::vec4(m[1][2] - m[2][1], m[2][0] - m[0][2], m[0][1] - m[1][0], 0.25f * s * s) / s;
  }
  // From here on the largest diagonal element picks the component to divide by. A half turn about
  // x has the diagonal 1, -1, -1, so s = 4 and the result is (1, 0, 0, 0).
  if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = 2.0f * std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]);
    return glm::vec4(0.25f * s * s, m[1][0] + m[0][1], m[2][0] + m[0][2], m[1][2] - m[2][1]) / s;
  }
  if (m[1][1] > m[2][2]) {
    const float s = 2.0f * std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]);
    return glm::vec4(m[1][0] + m[0][1], 0.25f * s * s, m[2][1] + m[1][2], m[2][0] - m[0][2]) / s;
  }
  const float s = 2.0f * std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]);
  return glm::vec4(m[2][0] + m[0][2], m[2][1] + m[1][2], 0.25f * s * s, m[0][1] - m[1][0]) / s;
}

// Holds for unit quaternions only, so callers normalize a blend before passing it.
glm::vec3 QuatRotate(const glm::vec4& q, const glm::vec3& v) {
  const glm::vec3 axis(q);
  return v + 2.0f * glm::cross(axis, glm::cross(axis, v) + q.w * v);
}

void SkinLinear(const GpuVertex& v, const Bones& bones, glm::vec3& p, glm::vec3& n) {
  // The weights are used as they come: a sum other than 1 also scales the position about the
  // model's origin.
  glm::mat4 m = v.weights.x * bones[v.bones.x];
  if (v.weights.y != 0.0f) m += v.weights.y * bones[v.bones.y];
  if (v.weights.z != 0.0f) m += v.weights.z * bones[v.bones.z];
  if (v.weights.w != 0.0f) m += v.weights.w * bones[v.bones.w];
  p = glm::vec3(m * glm::vec4(p, 1.0f));
  n = glm::mat3(m) * n;
}

void SkinSdef(const GpuVertex& v, const Bones& bones, glm::vec3& p, glm::vec3& n) {
  const glm::mat4& a = bones[v.bones.x];
  const glm::mat4& b = bones[v.bones.y];
  const glm::vec4 qa = QuatFromRotation(a);
  glm::vec4 qb = QuatFromRotation(b);
  // q and -q are the same rotation; matching signs makes the blend take the shorter arc and keeps
  // the two from cancelling.
  if (glm::dot(qa, qb) < 0.0f) qb = -qb;
  glm::vec4 q = v.weights.x * qa + v.weights.y * qb;
  q = glm::dot(q, q) > 1e-12f ? glm::normalize(q) : qa;
  // The offset from sdefC is rotated, then set on the weighted mix of where the two bones carry
  // sdefCR0 and sdefCR1.
  p = QuatRotate(q, p - v.sdefC) + v.weights.x * glm::vec3(a * glm::vec4(v.sdefCR0, 1.0f)) +
      v.weights.y * glm::vec3(b * glm::vec4(v.sdefCR1, 1.0f));
  n = QuatRotate(q, n);
}

void AddDualQuat(const glm::mat4& m, float weight, const glm::vec4& pivot, glm::vec4& real,
                 glm::vec4& dual) {
  const glm::vec4 r = QuatFromRotation(m);
  const glm::vec3 t(m[3]);
  const glm::vec3 axis(r);
  const glm::vec4 d = 0.5f * glm::vec4(r.w * t + glm::cross(t, axis), -glm::dot(t, axis));
  // Flipping the weight's sign turns real and dual together, so each bone joins the sum on the
  // first bone's side.
  const float w = glm::dot(r, pivot) < 0.0f ? -weight : weight;
  real += w * r;
  dual += w * d;
}

void SkinDualQuat(const GpuVertex& v, const Bones& bones, glm::vec3& p, glm::vec3& n) {
  const glm::vec4 pivot = QuatFromRotation(bones[v.bones.x]);
  glm::vec4 real(0.0f);
  glm::vec4 dual(0.0f);
  AddDualQuat(bones[v.bones.x], v.weights.x, pivot, real, dual);
  if (v.weights.y != 0.0f) AddDualQuat(bones[v.bones.y], v.weights.y, pivot, real, dual);
  if (v.weights.z != 0.0f) AddDualQuat(bones[v.bones.z], v.weights.z, pivot, real, dual);
  if (v.weights.w != 0.0f) AddDualQuat(bones[v.bones.w], v.weights.w, pivot, real, dual);
  float length = glm::length(real);
  // Weights that are zero or cancel leave nothing to normalize; the first bone's rotation is then
  // used, without its translation.
  if (length < 1e-6f) {
    real = pivot;
    dual = glm::vec4(0.0f);
    length = 1.0f;
  }
  real /= length;
  dual /= length;
  const glm::vec3 ra(real), da(dual);
  // Undoes the encoding in AddDualQuat: a pure shift of (2, 0, 0) is stored as dual (1, 0, 0, 0)
  // and comes back doubled.
  const glm::vec3 t = 2.0f * (real.w * da - dual.w * ra + glm::cross(ra, da));
  p = QuatRotate(real, p) + t;
  n = QuatRotate(real, n);
}

}  // namespace

void SkinVertices(std::span<const GpuVertex> vertices, const Pose& pose, int additionalUvStride,
                  std::span<SkinnedGpuVertex> out) {
  const Bones bones{pose.skinning};
  const size_t stride = static_cast<size_t>(std::max(additionalUvStride, 0));
  for (size_t i = 0; i < vertices.size() && i < out.size(); ++i) {
    const GpuVertex& v = vertices[i];
    glm::vec3 p = v.position;
    glm::vec3 n = v.normal;
    glm::vec2 uv = v.uv;
    glm::vec2 subUv(v.additionalUv);
    const int32_t slot = v.deformAndSlot.y;
    if (pose.morphsActive && slot >= 0) {
      const auto s = static_cast<size_t>(slot);
      if (s < pose.positionDeltas.size()) p += glm::vec3(pose.positionDeltas[s]);
      if (s < pose.uvDeltas.size()) uv += glm::vec2(pose.uvDeltas[s]);
      // Each slot owns stride entries, of which the first is used here: slot 3 with stride 2 reads
      // entry 6.
      if (stride > 0 && s * stride < pose.additionalUvDeltas.size()) {
        subUv += glm::vec2(pose.additionalUvDeltas[s * stride]);
      }
    }
    switch (static_cast<GpuDeform>(v.deformAndSlot.x)) {
      case GpuDeform::Sdef:
        SkinSdef(v, bones, p, n);
        break;
      case GpuDeform::DualQuaternion:
        SkinDualQuat(v, bones, p, n);
        break;
      default:
        SkinLinear(v, bones, p, n);
        break;
    }
    out[i] = {p, n, uv, subUv};
  }
}

}  // namespace gamelib
