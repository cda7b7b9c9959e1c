// StillPicture: the leading models of a scene that stand still (a stage under a fixed camera)
// drawn once and reused each frame. Their colour is held twice, as lit and as wholly in self
// shadow where a material receives it, together with each pixel's depth and shadow-map
// coordinates; drawing the picture picks between the two colours per pixel with this frame's
// shadow map, so shadows of moving casters still fall on the still models. Colours are kept
// premultiplied by coverage over a transparent start, so the picture blends over the target as
// the models would have.
#pragma once

#include <memory>

#include "render/gl_name.h"
#include "render/gl_state.h"

namespace gamelib {

class StillPicture {
 public:
  // Needs a current context; nullptr (logged) when the program does not build.
  static std::unique_ptr<StillPicture> Create();
  StillPicture(const StillPicture&) = delete;
  StillPicture& operator=(const StillPicture&) = delete;

  // Binds the picture's framebuffer, sized width x height, with its viewport, for the lit
  // colour (fragment output 0) and the shadow-map coordinates (output 1), all cleared. False
  // when the images cannot be made. The passes drawn into it write output 1 where they write
  // shaded materials only.
  bool BeginLit(int width, int height, GlStateOwner& state);
  // Then the colour in self shadow (output 0; output 1 as before), with depth and stencil
  // cleared again.
  void BeginShadowed(GlStateOwner& state);

  // Draws the picture into the bound framebuffer at the viewport's origin, with depth, reading
  // `shadowMap` (0: everything lit), blending premultiplied colour.
  void Draw(int originX, int originY, unsigned shadowMap, float shadowTexel,
            GlStateOwner& state) const;

 private:
  StillPicture() = default;
  bool Resize(int width, int height);
  void DeleteImages();

  GlProgram program_;
  int selfShadow_ = -1;
  int origin_ = -1;
  int shadowTexel_ = -1;
  GlVertexArray vertexArray_;
  GlFramebuffer framebuffer_;
  GlTexture lit_;
  GlTexture shadowed_;
  GlTexture shadowCoords_;
  GlTexture depth_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gamelib
