// GroundShadowPass: a model's flat, translucent shadow along the light onto the floor (y = 0),
// for materials flagged for it. Each pixel darkens once however many layers of the model fall
// on it: the stencil holds which model last darkened it.
#pragma once

#include "render/gl_state.h"
#include "render/model_programs.h"
#include "render/scene_model.h"

namespace gamelib {

class GroundShadowPass {
 public:
  // Draws after the model itself, which may hold the floor its shadow falls on.
  void Draw(const SceneModel& item, const ModelPrograms& programs, GlStateOwner& state);

 private:
  GLint stencilReference_ = 0;  // the model being drawn; wraps after 255, clearing the stencil
};

}  // namespace gamelib
