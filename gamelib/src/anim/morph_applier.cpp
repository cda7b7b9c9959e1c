/*
 * Sorts a model's morphs by kind once, then each frame turns their weights into bone offsets,
 * vertex and UV deltas and material states. ExpandGroups has to run first, because ApplyBoneMorphs
 * and ApplyToPose read the effective weights it fills in. The applier remembers which delta morphs
 * it wrote last and whether the materials were changed, so ApplyToPose expects the same pose on
 * each call, one that started at rest. The layout has to be built from the same model, since slots
 * are looked up through it unchecked.
 */
#include "anim/morph_applier.h"

#include "anim/rotation_math.h"

namespace gamelib {
namespace {

// Groups nested deeper than this are treated as malformed and stop passing weight on.
constexpr uint32_t kMaxGroupDepth = 64;
// Members visited per expansion at most. Groups that list the same subgroup several times, level
// after level, multiply the paths; a hostile file could otherwise make one pose take for ever.
constexpr uint32_t kMaxGroupMemberVisits = 1u << 20;

bool IsGroup(MorphType type) { return type == MorphType::Group || type == MorphType::Flip; }

// The range test, like the channel index worked out in ClearSlots and AddSlots, relies on the
// additional-UV types being consecutive enumerators.
bool IsDelta(MorphType type) {
  return type == MorphType::Vertex || type == MorphType::Uv ||
         (type >= MorphType::AdditionalUv1 && type <= MorphType::AdditionalUv4);
}

// A factor of one in each field leaves a material as it is when no multiply morph reaches it.
MaterialMorphOffset NeutralMultiply() {
  MaterialMorphOffset m;
  m.diffuse = glm::vec4(1.0f);
  m.specular = glm::vec3(1.0f);
  m.specularPower = 1.0f;
  m.ambient = glm::vec3(1.0f);
  m.edgeColor = glm::vec4(1.0f);
  m.edgeSize = 1.0f;
  m.textureTint = m.sphereTint = m.toonTint = glm::vec4(1.0f);
  return m;
}

// The weight blends each factor from 1 towards the morph's value before it is multiplied in: a
// factor of 0.5 at weight 0.5 becomes 1 + (0.5 - 1) * 0.5 = 0.75. Weight 0 therefore changes
// nothing, where plain scaling by the weight would turn the material black.
void Multiply(MaterialMorphOffset& m, const MaterialMorphOffset& o, float w) {
  const auto step = [w](auto value) {
    return decltype(value)(1.0f) + (value - decltype(value)(1.0f)) * w;
  };
  m.diffuse *= step(o.diffuse);
  m.specular *= step(o.specular);
  m.specularPower *= step(o.specularPower);
  m.ambient *= step(o.ambient);
  m.edgeColor *= step(o.edgeColor);
  m.edgeSize *= step(o.edgeSize);
  m.textureTint *= step(o.textureTint);
  m.sphereTint *= step(o.sphereTint);
  m.toonTint *= step(o.toonTint);
}

void Add(MaterialMorphOffset& m, const MaterialMorphOffset& o, float w) {
  m.diffuse += o.diffuse * w;
  m.specular += o.specular * w;
  m.specularPower += o.specularPower * w;
  m.ambient += o.ambient * w;
  m.edgeColor += o.edgeColor * w;
  m.edgeSize += o.edgeSize * w;
  m.textureTint += o.textureTint * w;
  m.sphereTint += o.sphereTint * w;
  m.toonTint += o.toonTint * w;
}

}  // namespace

MorphApplier::MorphApplier(const ModelData& model, const MorphLayout& layout)
    : model_(model), layout_(layout) {
  for (size_t i = 0; i < model.morphs.size(); ++i) {
    const auto m = static_cast<int32_t>(i);
    const MorphType type = model.morphs[i].type;
    if (IsGroup(type)) groupMorphs_.push_back(m);
    if (type == MorphType::Bone) boneMorphs_.push_back(m);
    if (IsDelta(type)) deltaMorphs_.push_back(m);
    if (type == MorphType::Material) materialMorphs_.push_back(m);
  }
  expanding_.assign(model.morphs.size(), 0);
  // Sized for the case where every delta morph is active, so ApplyToPose can store by index
  // without growing it.
  activeDeltas_.assign(deltaMorphs_.size(), -1);
  mul_.assign(model.materials.size(), NeutralMultiply());
  add_.assign(model.materials.size(), MaterialMorphOffset{});
}

void MorphApplier::ExpandGroups(const std::vector<float>& own, std::vector<float>& effective) {
  effective = own;
  memberVisitsLeft_ = kMaxGroupMemberVisits;
  for (int32_t g : groupMorphs_) {
    // Starts from the group's own weight, not its effective one. If A (own weight 0.5) holds group
    // B at ratio 0.5, the recursion from A already carries 0.25 through B to B's members; starting
    // again from effective[B] would count that share twice.
    if (own[g] != 0.0f) PassOn(g, own[g], 0, effective);
  }
}

void MorphApplier::PassOn(int32_t morph, float weight, uint32_t depth,
                          std::vector<float>& effective) {
  if (depth >= kMaxGroupDepth) return;
  // Marks the group as being on the current path, so a member that leads back to it is skipped and
  // a cycle ends.
  expanding_[morph] = 1;
  for (const GroupMorphOffset& member : model_.morphs[morph].groupOffsets) {
    const int32_t m = member.morph;
    if (m < 0 || static_cast<size_t>(m) >= effective.size() || expanding_[m]) continue;
    // The budget is shared by all groups of one expansion. Leaving by break, not return, still
    // clears the mark below; a mark left set would shut this group out of later expansions.
    if (memberVisitsLeft_ == 0) break;
    --memberVisitsLeft_;
    const float w = weight * member.ratio;
    effective[m] += w;
    // A group reached with weight zero has nothing to pass on, so its members are not visited and
    // cost no budget.
    if (IsGroup(model_.morphs[m].type) && w != 0.0f) PassOn(m, w, depth + 1, effective);
  }
  // Cleared on the way out, so a group listed by two different parents passes weight on once for
  // each of them.
  expanding_[morph] = 0;
}

void MorphApplier::ApplyBoneMorphs(const std::vector<float>& effective,
                                   std::vector<glm::vec3>& translation,
                                   std::vector<glm::quat>& rotation) const {
  for (int32_t m : boneMorphs_) {
    const float w = effective[m];
    if (w == 0.0f) continue;
    for (const BoneMorphOffset& o : model_.morphs[m].boneOffsets) {
      if (o.bone < 0 || static_cast<size_t>(o.bone) >= translation.size()) continue;
      translation[o.bone] += o.translation * w;
      // ScaleRotation returns its input untouched at weight 1, so the offset is normalized first
      // to keep a stored non-unit quaternion out of the bone's rotation. Multiplying on the left
      // turns the bone after the rotation it already has.
      rotation[o.bone] = ScaleRotation(glm::normalize(o.rotation), w) * rotation[o.bone];
    }
  }
}

// Sets the slots to zero instead of subtracting what was added, so no rounding error builds up
// over the frames. The slot lookup is never -1 here, because BuildMorphLayout gives a slot to each
// vertex that a morph lists.
void MorphApplier::ClearSlots(int32_t morph, Pose& pose) const {
  const Morph& m = model_.morphs[morph];
  const size_t extra = model_.additionalUvCount;
  for (const VertexMorphOffset& o : m.vertexOffsets) {
    pose.positionDeltas[layout_.slotOfVertex[o.vertex]] = glm::vec4(0.0f);
  }
  for (const UvMorphOffset& o : m.uvOffsets) {
    const auto slot = static_cast<size_t>(layout_.slotOfVertex[o.vertex]);
    if (m.type == MorphType::Uv) {
      pose.uvDeltas[slot] = glm::vec4(0.0f);
    } else {
      const size_t k = static_cast<size_t>(m.type) - static_cast<size_t>(MorphType::AdditionalUv1);
      // The channels of one slot lie side by side: with two channels, slot 3 and channel 1 give
      // index 3 * 2 + 1 = 7. A channel the model doesn't have is skipped, as its index would land
      // in the next slot.
      if (k < extra) pose.additionalUvDeltas[slot * extra + k] = glm::vec4(0.0f);
    }
  }
}

void MorphApplier::AddSlots(int32_t morph, float w, Pose& pose) const {
  const Morph& m = model_.morphs[morph];
  const size_t extra = model_.additionalUvCount;
  for (const VertexMorphOffset& o : m.vertexOffsets) {
    pose.positionDeltas[layout_.slotOfVertex[o.vertex]] += glm::vec4(o.offset * w, 0.0f);
  }
  for (const UvMorphOffset& o : m.uvOffsets) {
    const auto slot = static_cast<size_t>(layout_.slotOfVertex[o.vertex]);
    if (m.type == MorphType::Uv) {
      pose.uvDeltas[slot] += glm::vec4(o.offset.x * w, o.offset.y * w, 0.0f, 0.0f);
    } else {
      const size_t k = static_cast<size_t>(m.type) - static_cast<size_t>(MorphType::AdditionalUv1);
      if (k < extra) pose.additionalUvDeltas[slot * extra + k] += o.offset * w;
    }
  }
}

void MorphApplier::ApplyToPose(const std::vector<float>& effective, Pose& pose) {
  // All old slots are cleared before any new delta is added, because morphs can share vertices and
  // a later clear would wipe out another morph's contribution.
  for (size_t i = 0; i < activeDeltaCount_; ++i) ClearSlots(activeDeltas_[i], pose);
  activeDeltaCount_ = 0;
  for (int32_t m : deltaMorphs_) {
    if (effective[m] == 0.0f) continue;
    AddSlots(m, effective[m], pose);
    activeDeltas_[activeDeltaCount_++] = m;
  }
  pose.morphsActive = activeDeltaCount_ > 0;
  ApplyMaterials(effective, pose);
}

void MorphApplier::ApplyMaterials(const std::vector<float>& effective, Pose& pose) {
  bool any = false;
  for (int32_t m : materialMorphs_) any = any || effective[m] != 0.0f;
  // With no weight now and none at the last call, the pose still holds the rest materials. On the
  // first call after the last weight drops to zero, materialsChanged_ is still set, so the code
  // runs once more and writes the rest values back.
  if (!any && !materialsChanged_) return;
  std::fill(mul_.begin(), mul_.end(), NeutralMultiply());
  std::fill(add_.begin(), add_.end(), MaterialMorphOffset{});
  const size_t count = model_.materials.size();
  for (int32_t m : materialMorphs_) {
    const float w = effective[m];
    if (w == 0.0f) continue;
    for (const MaterialMorphOffset& o : model_.morphs[m].materialOffsets) {
      const bool all = o.material < 0;
      const size_t first = all ? 0 : static_cast<size_t>(o.material);
      // An index past the last material gives an empty range: with 3 materials and index 5, first
      // is 5 and end is 3, so the loop doesn't run. A negative index selects every material.
      const size_t end = all ? count : std::min(first + 1, count);
      for (size_t i = first; i < end; ++i) {
        // Factors and sums are gathered apart and combined only at the end, so the order of
        // multiply and add morphs doesn't matter. A base of 0.8 with a factor of 0.5 and a sum of
        // 0.1 gives 0.8 * 0.5 + 0.1 = 0.5.
        if (o.operation == MaterialMorphOperation::Multiply) {
          Multiply(mul_[i], o, w);
        } else {
          Add(add_[i], o, w);
        }
      }
    }
  }
  for (size_t i = 0; i < count; ++i) {
    const Material& base = model_.materials[i];
    const MaterialMorphOffset& mul = mul_[i];
    const MaterialMorphOffset& add = add_[i];
    MaterialState& s = pose.materials[i];
    s.diffuse = base.diffuse * mul.diffuse + add.diffuse;
    s.specular = base.specular * mul.specular + add.specular;
    s.specularPower = base.specularPower * mul.specularPower + add.specularPower;
    s.ambient = base.ambient * mul.ambient + add.ambient;
    s.edgeColor = base.edgeColor * mul.edgeColor + add.edgeColor;
    s.edgeSize = base.edgeSize * mul.edgeSize + add.edgeSize;
    // The tints have no base value in the material, so both parts go to the pose separately.
    s.textureMul = mul.textureTint;
    s.textureAdd = add.textureTint;
    s.sphereMul = mul.sphereTint;
    s.sphereAdd = add.sphereTint;
    s.toonMul = mul.toonTint;
    s.toonAdd = add.toonTint;
  }
  materialsChanged_ = any;
}

}  // namespace gamelib
