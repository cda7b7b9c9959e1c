// ShadowMapPass: the depth of the scene's casting materials as the light sees them, fitted to
// what the camera sees (render/shadow_fit.h). Casters that stand still are drawn into a map of
// their own once and copied from there while they and the fit stay so (render/held_images.h).
#pragma once

#include <span>
#include <vector>

#include "render/gl_name.h"
#include "render/gl_state.h"
#include "render/held_images.h"
#include "render/light.h"
#include "render/model_programs.h"
#include "render/scene_model.h"
#include "render/shadow_fit.h"

namespace gamelib {

class ShadowMapPass {
 public:
  // Maps of `requestedSize` texels a side, as far as the context allows; false (logged) when it
  // lacks depth framebuffers.
  bool Init(int requestedSize);
  int Size() const { return size_; }

  // Fits the map and draws the casters into it, leaving its framebuffer bound; false when
  // nothing in the scene casts (and nothing was drawn).
  bool Draw(std::span<const SceneModel> scene, const ModelPrograms& programs, float reach,
            const DirectionalLight& light, GlStateOwner& state, HeldImages& held);
  const ShadowFit& Fit() const { return fit_; }
  GLuint Texture() const { return frameMap_.texture.get(); }
  // The still casters' map alone, under the same fit, while HeldImages has any still caster.
  GLuint StillCastersTexture() const { return stillCastersMap_.texture.get(); }
  // Whether the box around the casters drawn beyond the still ones is known: false when one's
  // posed vertices are not (render/gl_model.h).
  bool KnowsMovingCasters() const { return knowsMovingCasters_; }
  // That box, in the light's clip space (Fit().lightFromWorld); empty when none moved.
  const Box& MovingCasters() const { return movingCasters_; }

 private:
  struct DepthMap {
    GlTexture texture;
    GlFramebuffer framebuffer;
  };
  bool MakeDepthMap(DepthMap& map) const;
  // Sets knowsMovingCasters_ and movingCasters_ for the casters that are not still.
  void FindMovingCasters(std::span<const SceneModel> scene, const HeldImages& held);
  template <typename Picked>
  void DrawCasters(std::span<const SceneModel> scene, const ModelPrograms& programs,
                   bool hasClipControl, Picked picked) const;

  int size_ = 0;
  DepthMap frameMap_;
  DepthMap stillCastersMap_;  // the still casters, as HeldImages says
  ShadowFit fit_;
  std::vector<Box> casterBoxes_;  // this frame's casters, room for a whole scene
  bool knowsMovingCasters_ = false;
  Box movingCasters_;
};

}  // namespace gamelib
