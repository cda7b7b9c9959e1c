/*
 * Builds the shaded, outline, shadow caster and ground shadow programs from shared GLSL pieces and
 * looks up their uniforms by name. LinkPasses chooses the text that reads the model, and Locate
 * takes over each built program and fixes its texture units and block binding once, so drawing
 * code only has to bind to those. A program that fails to build leaves its slot empty, which
 * PassPrograms::Linked reports.
 */
#include "render/pass_programs.h"

#include <epoxy/gl.h>

#include "render/gl_program.h"
#include "render/shader_sources.h"
#include "render/vertex_attributes.h"

namespace gamelib {

namespace {

PassProgram Locate(GLuint p) {
  PassProgram pass;
  pass.program = GlProgram(p);
  if (!p) return pass;
  // glUniform1i writes to the program in use and the value stays with that program, so the
  // samplers are set only here.
  glUseProgram(p);
  const char* const samplers[] = {"uTexture", "uSphere", "uToon"};
  for (GLint unit = 0; unit < 3; ++unit) glUniform1i(glGetUniformLocation(p, samplers[unit]), unit);
  const char* const buffers[] = {"uBones", "uPositionDeltas", "uUvDeltas", "uAdditionalUvDeltas"};
  // These take units 3 to 6, just below kShadowMapUnit at 7, so a fifth buffer would collide with
  // the shadow map.
  for (GLint i = 0; i < 4; ++i) {
    glUniform1i(glGetUniformLocation(p, buffers[i]), kFirstBufferUnit + i);
  }
  glUniform1i(glGetUniformLocation(p, "uShadowMap"), kShadowMapUnit);
  const GLuint block = glGetUniformBlockIndex(p, "MaterialBlock");
  // A program without the block yields GL_INVALID_INDEX, which glUniformBlockBinding would answer
  // with a GL error.
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kMaterialBinding);
  const auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
  pass.modelView = at("uModelView");
  pass.projection = at("uProjection");
  pass.morphs = at("uMorphs");
  pass.additionalUvStride = at("uAdditionalUvStride");
  pass.depthToMinusOneOne = at("uDepthToMinusOneOne");
  pass.lightColor = at("uLightColor");
  pass.lightToward = at("uLightToward");
  pass.pixelsToNdc = at("uPixelsToNdc");
  pass.edgePixels = at("uEdgePixels");
  pass.shadowFromModel = at("uShadowFromModel");
  pass.shadowNormalOffset = at("uShadowNormalOffset");
  pass.selfShadow = at("uSelfShadow");
  pass.shadowTexel = at("uShadowTexel");
  pass.noToonShadow = at("uNoToonShadow");
  pass.lodBias = at("uLodBias");
  pass.lightFromModel = at("uLightFromModel");
  pass.world = at("uWorld");
  pass.viewProjection = at("uViewProjection");
  pass.lightDirection = at("uLightDirection");
  pass.shadowColor = at("uShadowColor");
  pass.lowestCaster = at("uLowestCaster");
  glUseProgram(0);
  return pass;
}

}  // namespace

PassPrograms LinkPasses(ModelInput input) {
  const char* define = input == ModelInput::SkinningRotationBlends ? kRotationBlendsDefine : "";
  const char* model = input == ModelInput::PreSkinned ? kSkinnedInputGlsl : kSkinningGlsl;
  PassPrograms passes;
  // The version text comes first because GLSL wants #version ahead of other code, and the define
  // precedes the model text because the preprocessor applies it only to what follows.
  passes.shaded = Locate(BuildProgram(
      "model", {kGlslVersion, VertexAttributeGlsl(), define, model, kClipGlsl, kModelVertexMain},
      {kGlslVersion, kMaterialGlsl, kShadowMapGlsl, kModelFragmentMain}));
  passes.edge = Locate(BuildProgram("outline",
                                    {kGlslVersion, VertexAttributeGlsl(), define, model, kClipGlsl,
                                     kMaterialGlsl, kEdgeVertexMain},
                                    {kGlslVersion, kMaterialGlsl, kEdgeFragmentMain}));
  passes.caster = Locate(BuildProgram(
      "shadow caster",
      {kGlslVersion, VertexAttributeGlsl(), define, model, kClipGlsl, kShadowCasterVertexMain},
      {kGlslVersion, kShadowCasterFragmentMain}));
  passes.ground = Locate(BuildProgram(
      "ground shadow",
      {kGlslVersion, VertexAttributeGlsl(), define, model, kClipGlsl, kGroundShadowVertexMain},
      {kGlslVersion, kGroundShadowFragmentMain}));
  return passes;
}

}  // namespace gamelib
