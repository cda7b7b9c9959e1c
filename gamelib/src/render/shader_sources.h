// GLSL of the two passes, the shaded model and its outline, in pieces: each shader is the
// version line, the shared pieces it needs and its main part, in that order.
#pragma once

namespace gamelib {

extern const char* const kGlslVersion;
// Put after the version line where a model has SDEF or QDEF vertices; "" for the plain variant.
extern const char* const kRotationBlendsDefine;
extern const char* const kSkinningGlsl;  // vertex inputs, morphs, skinning
extern const char* const kMaterialGlsl;  // the material uniform block

extern const char* const kModelVertexMain;    // after kSkinningGlsl
extern const char* const kModelFragmentMain;  // after kMaterialGlsl
extern const char* const kEdgeVertexMain;     // after kSkinningGlsl and kMaterialGlsl
extern const char* const kEdgeFragmentMain;   // after kMaterialGlsl

}  // namespace gamelib
