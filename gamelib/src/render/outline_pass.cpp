/*
 * Draws edge materials a second time with front faces culled and the depth test on, so the model
 * already drawn hides all but the rim. DrawnEdgeSize decides for both public functions which
 * materials count, so the reach reported covers the same materials that are drawn. EdgePixels
 * likewise gives both the same width.
 */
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

// Material i's edge size as posed where it draws an outline, else 0.
float DrawnEdgeSize(const GlModel& model, const Pose& pose, size_t i) {
  const MaterialDraw& draw = model.Draws()[i];
  if (!draw.edge || draw.indexCount == 0) return 0.0f;
  // A pose that holds no state for this material leaves the size from the model's own data in
  // force.
  const float size =
      i < pose.materials.size() ? pose.materials[i].edgeSize : model.Model().materials[i].edgeSize;
  // The negated comparison turns away NaN as well as zero and negative sizes.
  if (PosedAlpha(model, pose, i) < kInvisibleAlpha || !(size > 0.0f)) return 0.0f;
  return size;
}

float EdgePixels(const ViewSetup& view) {
  // A size of 1 gives 1 pixel at 480 rows and 2 at 960.
  return kEdgePixelsPerSize * static_cast<float>(view.viewportHeight) / kEdgeReferenceHeight;
}

// As the edge shader draws a line narrower than a pixel.
constexpr float kNarrowestPixels = 1.0f;

}  // namespace

void DrawOutlines(const SceneModel& item, const ModelPrograms& programs, GlStateOwner& state) {
  const GlModel& model = *item.model;
  const std::vector<MaterialDraw>& draws = model.Draws();
  bool passStarted = false;
  for (size_t i = 0; i < draws.size(); ++i) {
    const MaterialDraw& draw = draws[i];
    if (DrawnEdgeSize(model, *item.pose, i) == 0.0f) continue;
    // Set up once, at the first material that draws, so a model without outlines changes no GL
    // state here.
    if (!passStarted) {
      passStarted = true;
      const PassProgram& pass = programs.For(model).edge;
      UseModelProgram(pass, model, item.view.view * item.world, item.view, state.HasClipControl());
      // Normalised device coordinates span 2, so at 640 columns a pixel is 2 / 640 = 0.003125; the
      // floor of 1 avoids dividing by zero.
      glUniform2f(pass.pixelsToNdc, 2.0f / static_cast<float>(std::max(item.view.viewportWidth, 1)),
                  2.0f / static_cast<float>(std::max(item.view.viewportHeight, 1)));
      glUniform1f(pass.edgePixels, EdgePixels(item.view));
      state.Apply(OutlineState());
    }
    glBindBufferRange(GL_UNIFORM_BUFFER, kMaterialBinding, model.MaterialBuffer(),
                      model.MaterialOffset(i), sizeof(MaterialBlock));
    glDrawElements(GL_TRIANGLES, draw.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(draw.firstIndexByte));
  }
}

float OutlineReachPixels(const SceneModel& item) {
  float size = 0.0f;
  for (size_t i = 0; i < item.model->Draws().size(); ++i) {
    size = std::max(size, DrawnEdgeSize(*item.model, *item.pose, i));
  }
  const float pixels = size * item.model->MaxEdgeScale() * EdgePixels(item.view);
  // A reach of 0.4 becomes 1, while 0 stays 0 to mean no outline.
  return pixels > 0.0f ? std::max(pixels, kNarrowestPixels) : 0.0f;
}

}  // namespace gamelib
