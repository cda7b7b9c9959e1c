// The vertex as the shaders read it, built once per model at upload.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "anim/pose.h"
#include "formats/model_data.h"

namespace gamelib {

enum class GpuDeform : int32_t { Linear = 0, Sdef = 1, DualQuaternion = 2 };

struct GpuVertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec2 uv{0.0f};
  glm::vec4 additionalUv{0.0f};  // the first additional UV (sub-texture sphere maps)
  // Bones with a weight first; an index of `boneCount` is the identity (vertex left at rest).
  glm::ivec4 bones{0};
  glm::vec4 weights{0.0f};
  glm::ivec2 deformAndSlot{0, -1};  // GpuDeform, morph slot (-1: none)
  // SDEF centre and the corrected centres C + R0', C + R1' halved (see BuildGpuVertices).
  glm::vec3 sdefC{0.0f};
  glm::vec3 sdefCR0{0.0f};
  glm::vec3 sdefCR1{0.0f};
  float edgeScale = 1.0f;
};
static_assert(sizeof(GpuVertex) == 128, "the vertex layout the attributes describe");

// A vertex after morphs and skinning (render/skinned_vertices), as the passes read it.
struct SkinnedGpuVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec2 subUv;
};
static_assert(sizeof(SkinnedGpuVertex) == 40, "the attributes read it packed");

// Bones that are -1 (or out of range) drop out; a vertex with no weighted bone left stays at
// rest. SDEF keeps its two bones in order and gets Rw = w0 R0 + w1 R1, Ri' = C + Ri - Rw,
// CRi = (C + Ri') / 2; an SDEF vertex missing a bone falls back to a linear blend.
std::vector<GpuVertex> BuildGpuVertices(const ModelData& model, const MorphLayout& layout);

}  // namespace gamelib
