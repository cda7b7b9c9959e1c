// Where on screen casters that moved can change how the shadow map shades still receivers: the
// still models' picture is shaded by the still casters alone, and only this region of it is
// drawn again with every caster, so that the rest already holds the pixels of a direct draw.
//
//   AddReceivingBoxes(model, world, boxes);  // once per still model and pose
//   Box moving = ...;  // around the moving casters' vertices, the light's clip space (ShadowFit)
//   PixelRect redraw = ShadowChangeRegion(moving, boxes[i], fit, mapSize, camera, size);
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "render/gl_model.h"
#include "render/pixel_rect.h"
#include "render/shadow_fit.h"

namespace gamelib {

// Appends a world box around each triangle of `model`'s materials that receive self shadow (one
// box around many would span a stage's walls and floor), as its last pose placed them
// (GlModel::KnowsPosedVertices must hold), placed by `world`.
void AddReceivingBoxes(const GlModel& model, const glm::mat4& world, std::vector<Box>& out);

// `moving` bounds the vertices of the casters drawn into the map beyond the still ones, in the
// light's clip space (fit.lightFromWorld); `receivers` bounds a still receiving triangle, world
// space; `cameraFromWorld` is the camera's projection times its view, seen into a frame of `size`
// pixels. Every pixel outside the region reads the same map texels, through the shading's filter
// and normal offset, as it would without the moving casters.
PixelRect ShadowChangeRegion(const Box& moving, const Box& receivers, const ShadowFit& fit,
                             int mapSize, const glm::mat4& cameraFromWorld, glm::ivec2 size);

}  // namespace gamelib
