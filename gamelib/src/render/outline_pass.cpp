#include "render/outline_pass.h"

#include <algorithm>

#include "render/material_block.h"

namespace gamelib {

namespace {

GlState OutlineState() {
  GlState state = FrameBaseState();
  state.depthTest = true;
  state.blend = true;
  state.blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  state.cullFace = true;
  state.cullSide = GL_FRONT;
  return state;
}

}  // namespace

void DrawOutlines(const SceneModel& item, const ModelPrograms& programs, GlStateOwner& state) {
  const GlModel& model = *item.model;
  const Pose& pose = *item.pose;
  const std::vector<MaterialDraw>& draws = model.Draws();
  const std::vector<Material>& materials = model.Model().materials;
  bool passStarted = false;
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (!draw.edge || draw.indexCount == 0) continue;
    const float size =
        i < pose.materials.size() ? pose.materials[i].edgeSize : materials[i].edgeSize;
    if (PosedAlpha(model, pose, i) < kInvisibleAlpha || size <= 0.0f) continue;
    if (!passStarted) {
      passStarted = true;
      const PassProgram& pass = programs.For(model).edge;
      UseModelProgram(pass, model, item.view.view * item.world, item.view, state.HasClipControl());
      glUniform2f(pass.pixelsToNdc, 2.0f / static_cast<float>(std::max(item.view.viewportWidth, 1)),
                  2.0f / static_cast<float>(std::max(item.view.viewportHeight, 1)));
      glUniform1f(
          pass.edgePixels,
          kEdgePixelsPerSize * static_cast<float>(item.view.viewportHeight) / kEdgeReferenceHeight);
      state.Apply(OutlineState());
    }
    glBindBufferRange(GL_UNIFORM_BUFFER, kMaterialBinding, model.MaterialBuffer(),
                      model.MaterialOffset(i), sizeof(MaterialBlock));
    glDrawElements(GL_TRIANGLES, draw.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(draw.firstIndexByte));
  }
}

}  // namespace gamelib
