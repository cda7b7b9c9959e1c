// OutlinePass: the outlines of a model's edge materials, a fixed share of the picture's height
// wide whatever the distance (a taller picture is the same picture, sharper): back faces pushed
// out along the normal as projected on the screen. A line narrower than a pixel is drawn a pixel
// wide and as much fainter, never as dashes.
#pragma once

#include "render/gl_state.h"
#include "render/model_programs.h"
#include "render/scene_model.h"

namespace gamelib {

// Outline width in pixels for an edge size of 1, in a picture kEdgeReferenceHeight rows tall.
inline constexpr float kEdgePixelsPerSize = 1.0f;
inline constexpr float kEdgeReferenceHeight = 480.0f;

// Draws after the model and its ground shadow.
void DrawOutlines(const SceneModel& item, const ModelPrograms& programs, GlStateOwner& state);

// How far from the model's projected vertices its outlines reach, in pixels (0: it draws none);
// needs the largest outline scale of its vertices (GlModel::MaxEdgeScale).
float OutlineReachPixels(const SceneModel& item);

}  // namespace gamelib
