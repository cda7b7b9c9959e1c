// GLSL of the passes (shaded model, outline, shadow-map casters, ground shadow), in pieces: each
// shader is the version line, the shared pieces it needs and its main part, in that order; a
// vertex shader takes the attribute locations (render/vertex_attributes.h) after the version. A
// pass's vertex shader takes its model either from kSkinningGlsl (it skins for itself) or from
// kSkinnedInputGlsl (the model was skinned once this frame, render/skinned_vertices).
#pragma once

namespace gamelib {

extern const char* const kGlslVersion;
// Put after the version line where a model has SDEF or QDEF vertices; "" for the plain variant.
extern const char* const kRotationBlendsDefine;
extern const char* const kSkinningGlsl;      // vertex inputs, morphs, skinning
extern const char* const kSkinnedInputGlsl;  // the same function over pre-skinned inputs
extern const char* const kClipGlsl;          // the target's depth convention
extern const char* const kMaterialGlsl;      // the material uniform block
extern const char* const kShadowMapGlsl;     // ShadowMapLight(), filtered shadow-map taps
// A whole vertex shader after the version line: one triangle covering the target.
extern const char* const kFullScreenVertex;

// Vertex mains come after a model input piece and kClipGlsl (and kMaterialGlsl for the edge);
// fragment mains after kMaterialGlsl where they read the material (kModelFragmentMain after
// kShadowMapGlsl too).
extern const char* const kModelVertexMain;
extern const char* const kModelFragmentMain;
extern const char* const kEdgeVertexMain;
extern const char* const kEdgeFragmentMain;
extern const char* const kShadowCasterVertexMain;
extern const char* const kShadowCasterFragmentMain;
extern const char* const kGroundShadowVertexMain;
extern const char* const kGroundShadowFragmentMain;

}  // namespace gamelib
