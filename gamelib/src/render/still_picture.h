// StillPicture: the leading models of a scene that stand still (a stage under a fixed camera)
// drawn once and reused each frame, as colour and depth. Only frames without self shadow use it:
// under self shadow, moving casters' shadows fall on the still models, which are then drawn
// directly. Colours are kept premultiplied by coverage over a transparent start, so the picture
// blends over the target as the models would have.
//
//   if (picture->Begin(width, height, state)) { ... draw the still models ... }
//   picture->Draw(viewportX, viewportY, state);   // each frame, before the moving models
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

  // Binds the picture's framebuffer, sized width x height, with its viewport, all cleared, for
  // the still models to be drawn into. False when the images cannot be made.
  bool Begin(int width, int height, GlStateOwner& state);

  // Draws the picture into the bound framebuffer at the viewport's origin, with depth, blending
  // premultiplied colour.
  void Draw(int originX, int originY, GlStateOwner& state) const;

 private:
  StillPicture() = default;
  bool Resize(int width, int height);
  void DeleteImages();

  GlProgram program_;
  int origin_ = -1;
  GlVertexArray vertexArray_;
  GlFramebuffer framebuffer_;
  GlTexture colour_;
  GlTexture depth_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gamelib
