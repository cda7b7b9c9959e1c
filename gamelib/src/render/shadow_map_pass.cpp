/*
 * Fits a light-space view to the scene and draws the depth of its casting materials, passing
 * through a second map that holds the still casters alone. Draw gathers the casters' boxes, fits
 * the map, refreshes the still casters' map when HeldImages calls it stale, copies that into the
 * frame's map and adds the remaining casters on top. Both maps share one size, format and fit_,
 * because the copy takes depths texel for texel. Init must come first: it makes the maps and
 * reserves the box list.
 */
#include "render/shadow_map_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "core/log.h"
#include "render/light.h"

namespace gamelib {

namespace {

// Slope and constant depth offsets of the casters, against acne.
constexpr float kCasterSlopeOffset = 1.5f;
constexpr float kCasterUnitsOffset = 2.0f;
// How much room a posed model may take beyond its rest box, as a share of the box's diagonal.
constexpr float kPosedBoxMargin = 0.15f;

GlState CasterState() {
  GlState state = FrameBaseState();
  state.depthTest = true;
  state.polygonOffset = {true, kCasterSlopeOffset, kCasterUnitsOffset};
  return state;
}

bool Casts(const MaterialDraw& draw) { return draw.castsShadow; }

bool AnyCasts(const GlModel& model) {
  return std::any_of(model.Draws().begin(), model.Draws().end(), Casts);
}

}  // namespace

bool ShadowMapPass::Init(int requestedSize) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // The upper bound is held at 16 or more so that clamp's bounds stay in order. A request of 4
  // becomes 16; one of 8192 under a limit of 4096 becomes 4096.
  size_ = std::clamp(requestedSize, 16, std::max(largest, 16));
  casterBoxes_.reserve(kSceneCapacity);
  const bool made = MakeDepthMap(frameMap_) && MakeDepthMap(stillCastersMap_);
  if (!made) LogLine("Self shadows need a depth framebuffer, which this context lacks");
  return made;
}

bool ShadowMapPass::MakeDepthMap(DepthMap& map) const {
  map.texture = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, map.texture.get());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  map.framebuffer = GlFramebuffer::Make();
  glBindFramebuffer(GL_FRAMEBUFFER, map.framebuffer.get());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map.texture.get(), 0);
  // With no colour image attached, OpenGL versions that check the draw and read buffers call the
  // framebuffer incomplete unless both are none.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

bool ShadowMapPass::Draw(std::span<const SceneModel> scene, const ModelPrograms& programs,
                         float reach, const DirectionalLight& light, GlStateOwner& state,
                         HeldImages& held) {
  Box bounds{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  bool anyCaster = false;
  casterBoxes_.clear();
  for (const SceneModel& item : scene) {
    if (!AnyCasts(*item.model)) continue;
    anyCaster = true;
    // The margin is in model space, so the world matrix scales it too. A rest box of 3 by 4 by 0
    // has a diagonal of 5 and grows by 0.75 on each side.
    const glm::vec3 margin(kPosedBoxMargin *
                           glm::length(item.model->RestMax() - item.model->RestMin()));
    const Box box =
        TransformBox({item.model->RestMin() - margin, item.model->RestMax() + margin}, item.world);
    bounds.min = glm::min(bounds.min, box.min);
    bounds.max = glm::max(bounds.max, box.max);
    // A caster past the reserved room is left out of the focus only; bounds already includes it,
    // so the fit's depth range still covers it.
    if (casterBoxes_.size() < casterBoxes_.capacity()) casterBoxes_.push_back(box);
  }
  if (!anyCaster) return false;
  // The first model's view stands for the whole scene. A caster was found above, so the span is
  // not empty here.
  const ViewSetup& camera = scene.front().view;
  fit_ = FitShadowMap(light.direction, bounds, FocusOfCasters(casterBoxes_),
                      camera.projection * camera.view, reach, size_);

  held.FindStillCasters(scene);
  const auto isStill = [&](const SceneModel& item) { return held.IsStillCaster(item); };
  state.Apply(CasterState());
  glViewport(0, 0, size_, size_);
  const bool clipControl = state.HasClipControl();
  const bool anyStill = held.AnyStillCaster();
  // Stored depths hold only under the matrix they were drawn with, so the fit takes part in the
  // question and is handed back after drawing.
  if (anyStill && held.StillCasterMapStale(fit_.lightFromWorld)) {
    glBindFramebuffer(GL_FRAMEBUFFER, stillCastersMap_.framebuffer.get());
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawCasters(scene, programs, clipControl, isStill);
    held.StillCasterMapDrawn(fit_.lightFromWorld);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, frameMap_.framebuffer.get());
  if (anyStill) {
    // Rebinding the read side alone keeps the frame's map as the draw target. The copy replaces
    // every texel, so this branch needs no clear.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillCastersMap_.framebuffer.get());
    glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  DrawCasters(scene, programs, clipControl, [&](const SceneModel& item) { return !isStill(item); });
  FindMovingCasters(scene, held);
  held.RememberCasters(scene);
  return true;
}

// Reads fit_ and the still casters' answers, so it runs after both are settled for the frame. With
// no moving caster the box stays inverted, which marks it empty.
void ShadowMapPass::FindMovingCasters(std::span<const SceneModel> scene, const HeldImages& held) {
  knowsMovingCasters_ = true;
  movingCasters_ = {glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  for (const SceneModel& item : scene) {
    if (held.IsStillCaster(item) || !AnyCasts(*item.model)) continue;
    if (!item.model->KnowsPosedVertices()) knowsMovingCasters_ = false;
    // The vertices themselves in light space: a box around the model's box would be far larger.
    const glm::mat4 lightFromModel = fit_.lightFromWorld * item.world;
    for (const SkinnedGpuVertex& v : item.model->PosedVertices()) {
      // The fit is orthographic, so with an affine world matrix w stays 1 and needs no divide.
      const glm::vec3 p(lightFromModel * glm::vec4(v.position, 1.0f));
      movingCasters_ = {glm::min(movingCasters_.min, p), glm::max(movingCasters_.max, p)};
    }
  }
}

// Picked chooses models and Casts chooses materials within them. Framebuffer, viewport and state
// are the caller's, which lets one routine fill either map.
template <typename Picked>
void ShadowMapPass::DrawCasters(std::span<const SceneModel> scene, const ModelPrograms& programs,
                                bool hasClipControl, Picked picked) const {
  for (const SceneModel& item : scene) {
    if (!picked(item)) continue;
    const PassProgram& pass = programs.For(*item.model).caster;
    glUseProgram(pass.program.get());
    glUniform1i(pass.morphs, item.model->MorphsOn() ? 1 : 0);
    glUniform1i(pass.additionalUvStride, item.model->AdditionalUvStride());
    // The fit yields depth 0 .. 1, while OpenGL without clip control clips to -1 .. 1; the flag
    // tells the shader which range is in force.
    glUniform1i(pass.depthToMinusOneOne, hasClipControl ? 0 : 1);
    glUniformMatrix4fv(pass.lightFromModel, 1, GL_FALSE,
                       glm::value_ptr(fit_.lightFromWorld * item.world));
    programs.BindInput(*item.model);
    DrawMaterialRuns(*item.model, *item.pose, Casts);
  }
}

}  // namespace gamelib
