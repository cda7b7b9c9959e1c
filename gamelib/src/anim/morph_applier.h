// MorphApplier: morph weights turned into what they change.
//
// Group and flip morphs pass their weight on to their members (times each member's ratio,
// recursively, cycles cut, the work bounded); bone morphs add to the bones' animated transforms;
// vertex and UV morphs fill the pose's delta slots; material morphs recompute the material states.
// Impulse morphs only keep their weights. Only the slots of morphs active in the previous or the
// current frame are touched, and nothing is allocated per frame.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "anim/pose.h"
#include "formats/model_data.h"

namespace gamelib {

class MorphApplier {
 public:
  MorphApplier(const ModelData& model, const MorphLayout& layout);

  // Turns each morph's own weight into its effective weight (own plus what groups pass on).
  void ExpandGroups(const std::vector<float>& own, std::vector<float>& effective);
  // Adds bone-morph translation and rotation (applied after the motion rotation).
  void ApplyBoneMorphs(const std::vector<float>& effective, std::vector<glm::vec3>& translation,
                       std::vector<glm::quat>& rotation) const;
  // Vertex, UV and material morphs into the pose; sets pose.morphsActive.
  void ApplyToPose(const std::vector<float>& effective, Pose& pose);

 private:
  void PassOn(int32_t morph, float weight, uint32_t depth, std::vector<float>& effective);
  void ClearSlots(int32_t morph, Pose& pose) const;
  void AddSlots(int32_t morph, float weight, Pose& pose) const;
  void ApplyMaterials(const std::vector<float>& effective, Pose& pose);

  const ModelData& model_;
  const MorphLayout& layout_;
  std::vector<int32_t> groupMorphs_, boneMorphs_, deltaMorphs_, materialMorphs_;
  std::vector<uint8_t> expanding_;     // per morph: on the current group path
  uint32_t memberVisitsLeft_ = 0;      // in the current expansion
  std::vector<int32_t> activeDeltas_;  // delta morphs written in the previous frame
  size_t activeDeltaCount_ = 0;
  bool materialsChanged_ = false;               // the materials differ from their rest state
  std::vector<MaterialMorphOffset> mul_, add_;  // per material, working space
};

}  // namespace gamelib
