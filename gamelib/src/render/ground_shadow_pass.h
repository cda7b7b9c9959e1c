// GroundShadowPass: a model's flat, translucent shadow along the light onto the floor (y = 0),
// for materials flagged for it, drawn when there is no self shadow. It falls only on pixels of
// the models drawn before it (the stencil's tags, render/stencil_tags.h): never on the model's
// own surfaces, so a stage does not cover its floor with a flattened copy of its walls, nor on
// the empty background. Each pixel darkens once however many layers of the model fall on it.
#pragma once

#include "render/gl_state.h"
#include "render/light.h"
#include "render/model_programs.h"
#include "render/scene_model.h"

namespace gamelib {

// Draws after the model itself, whose tag is `tag`.
void DrawGroundShadow(const SceneModel& item, GLint tag, const ModelPrograms& programs,
                      const DirectionalLight& light, GlStateOwner& state);

}  // namespace gamelib
