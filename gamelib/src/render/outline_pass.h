// OutlinePass: the outlines of a model's edge materials, a fixed number of pixels wide whatever
// the distance: back faces pushed out along the normal as projected on the screen.
#pragma once

#include "render/gl_state.h"
#include "render/model_programs.h"
#include "render/scene_model.h"

namespace gamelib {

// Outline width in pixels for an edge size of 1.
inline constexpr float kEdgePixelsPerSize = 1.0f;

// Draws after the model and its ground shadow.
void DrawOutlines(const SceneModel& item, const ModelPrograms& programs, GlStateOwner& state);

}  // namespace gamelib
