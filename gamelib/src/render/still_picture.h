// StillPicture: the leading models of a scene that stand still (a stage under a fixed camera)
// drawn once and reused each frame, as colour and depth. Under self shadow it holds them shaded
// by the still casters alone; each frame a patch of it, where moving casters' shadows may fall
// (render/shadow_change_region.h), is drawn again with every caster. Colours are kept
// premultiplied by coverage over a transparent start, so the picture blends over the target as
// the models would have.
//
//   if (picture->Begin(width, height, state)) { ... draw the still models ... }
//   picture->BeginPatch(rect, state); ... draw the still models ...; picture->EndPatch();
//   picture->Draw(viewportX, viewportY, rect, stampTag, targetCleared, state);   // each frame,
//                                                                // before the moving models
#pragma once

#include <memory>

#include "render/gl_name.h"
#include "render/gl_state.h"
#include "render/shadow_change_region.h"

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
  // Binds the patch's framebuffer (after Begin made the images), cleared and scissored to
  // `rect`, which is not empty; EndPatch ends the scissor.
  void BeginPatch(const PixelRect& rect, GlStateOwner& state);
  void EndPatch() const;

  // Draws the picture into the bound framebuffer at the viewport's origin, with depth, blending
  // premultiplied colour; inside `patch`, the patch's pixels. With `stampTag`, the still models'
  // pixels take the first model's tag (render/stencil_tags.h), for the ground shadows drawn next.
  // With `targetCleared` (its depth all far, as a clear leaves it) the depth is copied rather
  // than drawn, where the framebuffer's depth is stored as the picture's.
  void Draw(int originX, int originY, const PixelRect& patch, bool stampTag, bool targetCleared,
            GlStateOwner& state) const;

 private:
  struct Images {
    GlFramebuffer framebuffer;
    GlTexture colour;
    GlTexture depth;
  };
  StillPicture() = default;
  bool Resize(int width, int height);
  bool MakeImages(Images& images, int width, int height) const;
  void DeleteImages();

  struct PictureProgram {
    bool Build(bool writesDepth);
    GlProgram program;
    int origin = -1;
    int patch = -1;
  };
  PictureProgram drawingDepth_;
  PictureProgram copyingDepth_;
  GlVertexArray vertexArray_;
  Images whole_;
  Images patched_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gamelib
