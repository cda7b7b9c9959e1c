/*
 * Builds, from one table pairing GLSL names with the attribute enum, the block of #define lines
 * that gives vertex shaders their input locations. The text is put together on the first request
 * and kept, so later callers get the same pointer. An attribute left out of the table gets no
 * define.
 */
#include "render/vertex_attributes.h"

#include <array>
#include <string>
#include <string_view>

namespace gamelib {

namespace {

struct NamedAttribute {
  std::string_view glslName;
  VertexAttribute location;
};

constexpr std::array kAttributes = {
    NamedAttribute{"ATTRIBUTE_POSITION", kPositionAttribute},
    NamedAttribute{"ATTRIBUTE_NORMAL", kNormalAttribute},
    NamedAttribute{"ATTRIBUTE_UV", kUvAttribute},
    NamedAttribute{"ATTRIBUTE_ADDITIONAL_UV", kAdditionalUvAttribute},
    NamedAttribute{"ATTRIBUTE_BONES", kBonesAttribute},
    NamedAttribute{"ATTRIBUTE_WEIGHTS", kWeightsAttribute},
    NamedAttribute{"ATTRIBUTE_DEFORM_AND_SLOT", kDeformAndSlotAttribute},
    NamedAttribute{"ATTRIBUTE_SDEF_C", kSdefCAttribute},
    NamedAttribute{"ATTRIBUTE_SDEF_CR0", kSdefCR0Attribute},
    NamedAttribute{"ATTRIBUTE_SDEF_CR1", kSdefCR1Attribute},
    NamedAttribute{"ATTRIBUTE_EDGE_SCALE", kEdgeScaleAttribute},
};

std::string Defines() {
  std::string lines;
  for (const NamedAttribute& a : kAttributes) {
    // The enum value prints as its number: kUvAttribute gives "#define ATTRIBUTE_UV 2".
    lines += "#define " + std::string(a.glslName) + " " + std::to_string(a.location) + "\n";
  }
  return lines;
}

}  // namespace

const char* VertexAttributeGlsl() {
  static const std::string text = Defines();
  return text.c_str();
}

}  // namespace gamelib
