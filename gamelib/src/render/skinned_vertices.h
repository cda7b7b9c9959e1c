// A model's vertices morphed and skinned by a pose on the CPU, into the layout every pass reads
// (SkinnedGpuVertex). It does what the skinning shaders do (kSkinningGlsl), term for term, so both
// ways draw the same picture; for a software OpenGL driver it is several times cheaper than a
// skinning pass through the driver's vertex pipeline.
#pragma once

#include <span>

#include "anim/pose.h"
#include "render/gpu_vertex.h"

namespace gamelib {

// `out` has one element per vertex. Bone indices at or past `pose.skinning` (the identity bone
// among them) leave a vertex at rest; morph slots past the pose's deltas move nothing.
// `additionalUvStride` is the model's additional-UV count, the stride of the pose's
// additional-UV deltas.
void SkinVertices(std::span<const GpuVertex> vertices, const Pose& pose, int additionalUvStride,
                  std::span<SkinnedGpuVertex> out);

}  // namespace gamelib
