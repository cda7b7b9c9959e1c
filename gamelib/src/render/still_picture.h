// StillPicture: the leading models of a scene that stand still (a stage under a fixed camera)
// drawn once and reused each frame. Their colour is held twice, as lit and as wholly in self
// shadow where a material receives it, together with each pixel's depth and shadow-map
// coordinates; drawing the picture picks between the two colours per pixel with this frame's
// shadow map, so shadows of moving casters still fall on the still models. Colours are kept
// premultiplied by coverage over a transparent start, so the picture blends over the target as
// the models would have.
#pragma once

#include <memory>

namespace gamelib {

class StillPicture {
 public:
  // Needs a current context; nullptr (logged) when the program does not build.
  static std::unique_ptr<StillPicture> Create();
  ~StillPicture();
  StillPicture(const StillPicture&) = delete;
  StillPicture& operator=(const StillPicture&) = delete;

  // Binds the picture's framebuffer, sized width x height, with its viewport, for the lit
  // colour (fragment output 0) and the shadow-map coordinates (output 1), all cleared. False
  // when the images cannot be made.
  bool BeginLit(int width, int height);
  // Then the colour in self shadow (output 0; output 1 as before), with depth and stencil
  // cleared again.
  void BeginShadowed();
  // Whether output 1 is written: on for shaded materials, off for passes without it.
  void WriteShadowCoords(bool on) const;

  // Draws the picture into the bound framebuffer at the viewport's origin, with depth, reading
  // `shadowMap` (0: everything lit). Leaves blending for premultiplied colour on.
  void Draw(int originX, int originY, unsigned shadowMap, float shadowTexel) const;

 private:
  StillPicture() = default;
  bool Resize(int width, int height);
  void DeleteImages();

  unsigned program_ = 0;
  int selfShadow_ = -1;
  int origin_ = -1;
  int shadowTexel_ = -1;
  unsigned vertexArray_ = 0;
  unsigned framebuffer_ = 0;
  unsigned lit_ = 0;
  unsigned shadowed_ = 0;
  unsigned shadowCoords_ = 0;
  unsigned depth_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gamelib
