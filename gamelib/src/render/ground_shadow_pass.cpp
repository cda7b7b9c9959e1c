#include "render/ground_shadow_pass.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "render/light.h"
#include "render/stencil_tags.h"

namespace gamelib {

namespace {

// The ground shadow wins the depth test against a floor at y = 0 by this offset.
constexpr float kGroundSlopeOffset = -1.0f;
constexpr float kGroundUnitsOffset = -4.0f;
// Points lower than this (world units) cast no ground shadow: the floor itself and what is on it.
constexpr float kLowestGroundCaster = 0.05f;

GlState GroundShadowState(GLint tag) {
  GlState state = FrameBaseState();
  state.depthTest = true;
  state.depthWrite = false;
  state.depthFunc = GL_LEQUAL;
  state.blend = true;
  state.blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  state.stencil = ShadowOverEarlierModels(tag);
  state.polygonOffset = {true, kGroundSlopeOffset, kGroundUnitsOffset};
  state.clipDistance0 = true;
  return state;
}

bool Grounded(const MaterialDraw& draw) { return draw.groundShadow; }

}  // namespace

void DrawGroundShadow(const SceneModel& item, GLint tag, const ModelPrograms& programs,
                      const DirectionalLight& light, GlStateOwner& state) {
  const auto& draws = item.model->Draws();
  if (std::none_of(draws.begin(), draws.end(), Grounded)) return;
  const PassProgram& pass = programs.For(*item.model).ground;
  UseModelProgram(pass, *item.model, item.view.view * item.world, item.view,
                  state.HasClipControl());
  glUniformMatrix4fv(pass.world, 1, GL_FALSE, glm::value_ptr(item.world));
  const glm::mat4 viewProjection = item.view.projection * item.view.view;
  glUniformMatrix4fv(pass.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glm::vec3 direction = glm::normalize(light.direction);
  direction.y = std::min(direction.y, -0.05f);  // a light along the floor still casts somewhere
  glUniform3fv(pass.lightDirection, 1, glm::value_ptr(direction));
  glUniform4fv(pass.shadowColor, 1, glm::value_ptr(kGroundShadowColor));
  glUniform1f(pass.lowestCaster, kLowestGroundCaster);
  state.Apply(GroundShadowState(tag));
  DrawMaterialRuns(*item.model, *item.pose, Grounded);
}

}  // namespace gamelib
