// Where the vertex shaders read each vertex input: one table for the C++ that describes the
// vertex arrays and for the GLSL, which gets it as #defines (VertexAttributeGlsl(), put after the
// version line) and reads `layout(location = ATTRIBUTE_POSITION) in vec3 inPosition;`.
#pragma once

namespace gamelib {

enum VertexAttribute : unsigned {
  kPositionAttribute = 0,
  kNormalAttribute = 1,
  kUvAttribute = 2,
  kAdditionalUvAttribute = 3,  // skinned once: the sub-texture UV
  kBonesAttribute = 4,
  kWeightsAttribute = 5,
  kDeformAndSlotAttribute = 6,
  kSdefCAttribute = 7,
  kSdefCR0Attribute = 8,
  kSdefCR1Attribute = 9,
  kEdgeScaleAttribute = 10,
};

// "#define ATTRIBUTE_POSITION 0\n" and so on, one line per attribute.
const char* VertexAttributeGlsl();

}  // namespace gamelib
