// ShadedPass: a model's materials in file order under the default light (render/light.h):
// colour, texture, sphere map, toon ramp (its dark end where the shadow map shades a receiving
// material) and specular, alpha-blended with depth test and write, back faces culled unless a
// material is double-sided.
#pragma once

#include "render/gl_name.h"
#include "render/gl_state.h"
#include "render/light.h"
#include "render/model_programs.h"
#include "render/scene_model.h"
#include "render/shadow_fit.h"

namespace gamelib {

// The frame's shadow map, as the passes that read it see it.
struct ShadowMapView {
  bool on = false;
  const ShadowFit* fit = nullptr;
  GLuint texture = 0;
  int size = 0;
};

class ShadedPass {
 public:
  void Init(bool crispTextures);
  // Reads the shadow map when `shadow.on`. Draws with `stencil`: a model's tag where ground
  // shadows follow (render/stencil_tags.h), else none.
  void Draw(const SceneModel& item, const ModelPrograms& programs, const ShadowMapView& shadow,
            const DirectionalLight& light, const StencilState& stencil, GlStateOwner& state) const;

 private:
  bool crispTextures_ = true;
  GlSampler repeat_;
  GlSampler clamp_;
};

}  // namespace gamelib
