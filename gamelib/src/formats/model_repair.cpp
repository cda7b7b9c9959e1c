/*
 * Four passes walk the vertices, materials, bones and morphs of one model and overwrite unusable
 * floats in place. They share a single Repairer, which does most of the replacing and keeps one
 * count per kind. RepairNonFiniteValues runs the passes and turns the counts into one line of text
 * at the end. The passes do not depend on each other, but order matters inside two of them:
 * vertices are judged before the faces that use them, and bones are repaired in table order so
 * that a child can take its parent's repaired position.
 */
#include "formats/model_repair.h"

#include <cmath>
#include <vector>

#include "formats/finite_values.h"

namespace gamelib {
namespace {

// Counts what it replaces, by kind, for the one line that reports them.
class Repairer {
 public:
  // Replaces `value` by `fallback` unless it is finite; counts `kind` once per call that replaced.
  template <typename T>
  bool Fix(T& value, const T& fallback, size_t& kind) {
    if (Finite(value)) return false;
    value = fallback;
    ++kind;
    return true;
  }

  size_t vertexPositions = 0;
  size_t hiddenFaces = 0;
  size_t vertexValues = 0;
  size_t materialValues = 0;
  size_t boneValues = 0;
  size_t morphOffsets = 0;
};

// Farther from the origin than any model reaches: a finite 3e38 still turns the faces it is in into
// slivers across the whole stage.
constexpr float kFarthestVertex = 1.0e6f;

bool Reachable(const glm::vec3& position) {
  return std::abs(position.x) <= kFarthestVertex && std::abs(position.y) <= kFarthestVertex &&
         std::abs(position.z) <= kFarthestVertex;
}

void RepairVertices(ModelData& model, Repairer& fix) {
  std::vector<bool> unusable(model.vertices.size(), false);
  for (size_t i = 0; i < model.vertices.size(); ++i) {
    Vertex& v = model.vertices[i];
    unusable[i] = fix.Fix(v.position, glm::vec3(0.0f), fix.vertexPositions);
    if (!unusable[i] && !Reachable(v.position)) {
      v.position = glm::vec3(0.0f);
      ++fix.vertexPositions;
      unusable[i] = true;
    }
    fix.Fix(v.normal, glm::vec3(0.0f, 1.0f, 0.0f), fix.vertexValues);
    fix.Fix(v.uv, glm::vec2(0.0f), fix.vertexValues);
    fix.Fix(v.edgeScale, 1.0f, fix.vertexValues);
    bool weightsUsable = true;
    for (const float w : v.weights) weightsUsable = weightsUsable && Finite(w);
    // One bad weight discards all four, since the rest no longer form a known total: {NaN, 0.5, 0,
    // 0} becomes full weight on bones[0]. It counts once however many were bad.
    if (!weightsUsable) {
      v.deform = DeformType::Bdef1;
      v.bones = {v.bones[0], -1, -1, -1};
      v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
      ++fix.vertexValues;
    }
    if (!Finite(v.sdefC) || !Finite(v.sdefR0) || !Finite(v.sdefR1)) {
      // Bdef2 keeps the bones and weights and needs no SDEF parameters. A vertex just reduced to
      // Bdef1 above is left as it is.
      if (v.deform == DeformType::Sdef) v.deform = DeformType::Bdef2;
      v.sdefC = v.sdefR0 = v.sdefR1 = glm::vec3(0.0f);
      ++fix.vertexValues;
    }
  }
  for (glm::vec4& uv : model.additionalUvs) fix.Fix(uv, glm::vec4(0.0f), fix.vertexValues);
  // Stops before an incomplete last triangle: with 7 indices the faces at 0 and 3 are visited and
  // index 6 is left alone.
  for (size_t face = 0; face + 2 < model.indices.size(); face += 3) {
    uint32_t* corners = &model.indices[face];
    // These lookups rely on the readers' guarantee that every index is below the vertex count.
    if (unusable[corners[0]] || unusable[corners[1]] || unusable[corners[2]]) {
      corners[1] = corners[2] = corners[0];
      ++fix.hiddenFaces;
    }
  }
}

void RepairMaterials(ModelData& model, Repairer& fix) {
  const Material defaults;
  for (Material& m : model.materials) {
    size_t& n = fix.materialValues;
    fix.Fix(m.diffuse, defaults.diffuse, n);
    fix.Fix(m.specular, defaults.specular, n);
    fix.Fix(m.specularPower, defaults.specularPower, n);
    fix.Fix(m.ambient, defaults.ambient, n);
    fix.Fix(m.edgeColor, defaults.edgeColor, n);
    fix.Fix(m.edgeSize, defaults.edgeSize, n);
  }
}

void RepairBones(ModelData& model, Repairer& fix) {
  const Bone defaults;
  for (size_t i = 0; i < model.bones.size(); ++i) {
    Bone& b = model.bones[i];
    size_t& n = fix.boneValues;
    // Parents usually come first; one that does not has not been repaired yet.
    const bool parentRepaired = b.parent >= 0 && static_cast<size_t>(b.parent) < i;
    // If bones 1 and 2 continue a chain from bone 0 and both are bad, bone 1 takes bone 0's
    // position and bone 2 then takes the value just given to bone 1. With a parent later in the
    // table, or none, the origin is used.
    fix.Fix(b.position, parentRepaired ? model.bones[b.parent].position : glm::vec3(0.0f), n);
    fix.Fix(b.tailOffset, glm::vec3(0.0f), n);
    fix.Fix(b.inheritRatio, 0.0f, n);
    // A zero vector is no direction, so the flag is cleared along with the axis.
    if (fix.Fix(b.fixedAxis, glm::vec3(0.0f), n)) b.flags &= ~BoneFlag::FixedAxis;
    fix.Fix(b.localAxisX, defaults.localAxisX, n);
    fix.Fix(b.localAxisZ, defaults.localAxisZ, n);
    fix.Fix(b.ikLimitAngle, 0.0f, n);
    for (IkLink& link : b.ikLinks) {
      // A single bad limit drops both, because half a range cannot be applied; the link itself
      // stays in the chain.
      if (!Finite(link.lowerLimit) || !Finite(link.upperLimit)) {
        link = IkLink{link.bone, false, glm::vec3(0.0f), glm::vec3(0.0f)};
        ++n;
      }
    }
  }
}

void RepairMorphs(ModelData& model, Repairer& fix) {
  size_t& n = fix.morphOffsets;
  for (Morph& morph : model.morphs) {
    for (VertexMorphOffset& o : morph.vertexOffsets) fix.Fix(o.offset, glm::vec3(0.0f), n);
    for (UvMorphOffset& o : morph.uvOffsets) fix.Fix(o.offset, glm::vec4(0.0f), n);
    for (BoneMorphOffset& o : morph.boneOffsets) {
      fix.Fix(o.translation, glm::vec3(0.0f), n);
      const glm::vec4 q(o.rotation.x, o.rotation.y, o.rotation.z, o.rotation.w);
      // Finite components can still have an infinite squared length: 1e20 squared is 1e40, beyond
      // what a float holds, and such a rotation could not be normalised.
      if (!Finite(q) || !std::isfinite(glm::dot(q, q))) {
        o.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        ++n;
      }
    }
    for (MaterialMorphOffset& o : morph.materialOffsets) {
      // What leaves a material as it is: 1 for a multiplying offset, 0 for an adding one.
      const float neutral = o.operation == MaterialMorphOperation::Multiply ? 1.0f : 0.0f;
      const glm::vec4 neutral4(neutral);
      const glm::vec3 neutral3(neutral);
      fix.Fix(o.diffuse, neutral4, n);
      fix.Fix(o.specular, neutral3, n);
      fix.Fix(o.specularPower, neutral, n);
      fix.Fix(o.ambient, neutral3, n);
      fix.Fix(o.edgeColor, neutral4, n);
      fix.Fix(o.edgeSize, neutral, n);
      fix.Fix(o.textureTint, neutral4, n);
      fix.Fix(o.sphereTint, neutral4, n);
      fix.Fix(o.toonTint, neutral4, n);
    }
    for (GroupMorphOffset& o : morph.groupOffsets) fix.Fix(o.ratio, 0.0f, n);
    for (ImpulseMorphOffset& o : morph.impulseOffsets) {
      fix.Fix(o.velocity, glm::vec3(0.0f), n);
      fix.Fix(o.torque, glm::vec3(0.0f), n);
    }
  }
}

void Describe(size_t count, const char* one, const char* many, std::string& text) {
  if (count == 0) return;
  if (!text.empty()) text += ", ";
  text += std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string RepairNonFiniteValues(ModelData& model) {
  Repairer fix;
  RepairVertices(model, fix);
  RepairMaterials(model, fix);
  RepairBones(model, fix);
  RepairMorphs(model, fix);
  std::string text;
  Describe(fix.vertexPositions, "vertex position", "vertex positions", text);
  // Follows the vertex positions directly so that the bracket belongs to them. A face is hidden
  // only through a replaced position, so the text already holds that part here.
  if (fix.hiddenFaces > 0) text += " (" + std::to_string(fix.hiddenFaces) + " faces hidden)";
  Describe(fix.vertexValues, "other vertex value", "other vertex values", text);
  Describe(fix.materialValues, "material value", "material values", text);
  Describe(fix.boneValues, "bone value", "bone values", text);
  Describe(fix.morphOffsets, "morph offset", "morph offsets", text);
  return text;
}

}  // namespace gamelib
