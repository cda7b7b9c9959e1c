// SceneModel: a model as submitted for the next flush, and what every pass that draws models
// shares: the frame's base GL state, the uniforms each program takes, and drawing the visible
// materials a pass picks.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "anim/pose.h"
#include "render/gl_model.h"
#include "render/gl_state.h"
#include "render/pass_programs.h"
#include "render/renderer.h"

namespace gamelib {

// Most models one scene holds before it is drawn early.
inline constexpr size_t kSceneCapacity = 64;

struct SceneModel {
  GlModel* model;
  const Pose* pose;
  uint64_t revision;
  glm::mat4 world;
  ViewSetup view;
};

// Alpha below which a material is left out of every pass.
inline constexpr float kInvisibleAlpha = 0.5f / 255.0f;

// The state every pass of a flush starts from: the files' clockwise front faces, and depth
// 0 .. 1 where the context can clip so (else the shaders map it, see kClipGlsl).
inline GlState FrameBaseState() {
  GlState state;
  state.frontFace = GL_CW;
  state.zeroToOneDepth = true;
  return state;
}

inline float PosedAlpha(const GlModel& model, const Pose& pose, size_t material) {
  return material < pose.materials.size() ? pose.materials[material].diffuse.a
                                          : model.Model().materials[material].diffuse.a;
}

// Hands what was drawn so far over to be rasterised. A software renderer bins every draw of a
// frame on the calling thread and only starts its rasterising threads at a flush: handing each
// pass over as it is drawn lets them shade it while the next pass is binned, instead of after
// the whole frame. The picture is the same.
inline void HandOver() { glFlush(); }

// Uses `pass` and sets what every model program reads: placement, morphs, depth convention.
void UseModelProgram(const PassProgram& pass, const GlModel& model, const glm::mat4& modelView,
                     const ViewSetup& view, bool hasClipControl);

// Draws the visible materials that `wanted` picks, consecutive ones in one call.
template <typename Wanted>
void DrawMaterialRuns(const GlModel& model, const Pose& pose, Wanted wanted) {
  const std::vector<MaterialDraw>& draws = model.Draws();
  uintptr_t runStart = 0;
  int32_t runCount = 0;
  const auto emit = [&] {
    if (runCount > 0) {
      glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(runStart));
    }
    runCount = 0;
  };
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (draw.indexCount == 0) continue;
    if (!wanted(draw) || PosedAlpha(model, pose, i) < kInvisibleAlpha) {
      emit();
      continue;
    }
    if (runCount == 0) runStart = draw.firstIndexByte;
    runCount += draw.indexCount;
  }
  emit();
}

}  // namespace gamelib
