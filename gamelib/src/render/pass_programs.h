// The GLSL programs of the renderer's passes and where their uniforms are: LinkPasses builds
// the four model passes for one way of reading the model (render/model_programs.h picks it).
#pragma once

#include "render/gl_name.h"

namespace gamelib {

// Texture units: the material's three images, the vertex shader's buffer textures (bones,
// position, UV and additional-UV deltas), then the shadow map.
enum TextureUnit : int {
  kTextureUnit = 0,
  kSphereUnit = 1,
  kToonUnit = 2,
  kFirstBufferUnit = 3,
  kShadowMapUnit = 7
};
inline constexpr unsigned kMaterialBinding = 0;

// One linked program and its uniforms; a uniform the program lacks is at -1, which GL ignores.
struct PassProgram {
  GlProgram program;
  int modelView = -1;
  int projection = -1;
  int morphs = -1;
  int additionalUvStride = -1;
  int depthToMinusOneOne = -1;
  int lightColor = -1;
  int lightToward = -1;
  int pixelsToNdc = -1;
  int edgePixels = -1;
  int shadowFromModel = -1;
  int shadowNormalOffset = -1;
  int selfShadow = -1;
  int shadowTexel = -1;
  int noToonShadow = -1;
  int lodBias = -1;
  int lightFromModel = -1;
  int world = -1;
  int viewProjection = -1;
  int lightDirection = -1;
  int shadowColor = -1;
  int lowestCaster = -1;
};

// Every pass for one way of reading the model.
struct PassPrograms {
  PassProgram shaded;
  PassProgram edge;
  PassProgram caster;
  PassProgram ground;
  bool Linked() const { return shaded.program && edge.program && caster.program && ground.program; }
};

enum class ModelInput {
  Skinning,                // each pass skins with linear blends
  SkinningRotationBlends,  // ... with SDEF and QDEF too
  PreSkinned,              // passes read the model skinned once this frame
};

PassPrograms LinkPasses(ModelInput input);

}  // namespace gamelib
