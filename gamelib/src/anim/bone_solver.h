// BoneSolver: a model's bone hierarchy turned into model-space transforms.
//
// Built once per model: a parent-first order in which every subtree is one contiguous range,
// the bones of the two passes (before and after physics) stable-sorted by deform layer, and the
// bone path of every IK chain. Per frame the caller fills the animated translation and rotation
// of every bone (motion plus bone morphs) and the IK switches, then runs the passes; the solver
// adds inherited transforms and IK and writes the globals. Nothing is allocated per frame.
//
// PMX models solve each pass in (deform layer, file) order, inheriting and IK bones as they come.
// PMD models inherit as each bone is reached parent first, then solve their IK list, then inherit
// once more (a copied rotation may come from an IK link).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "anim/baked_physics.h"
#include "formats/model_data.h"

namespace gamelib {

class BoneSolver {
 public:
  explicit BoneSolver(const ModelData& model);

  // Per-frame input, one entry per bone: translation relative to the bind offset and rotation
  // (motion, fixed axes and bone morphs already applied), and whether the solver of
  // an IK bone runs.
  std::vector<glm::vec3> animatedTranslation;
  std::vector<glm::quat> animatedRotation;
  std::vector<uint8_t> ikEnabled;

  // Pass 1: every bone not flagged to deform after physics. Fills `globals` for all bones.
  void SolveBeforePhysics(std::vector<glm::mat4>& globals);
  // Overrides the recorded bones with the baked transforms at `frame` and refreshes the bones
  // that hang from them. Records that do not fit this model are ignored.
  void ApplyPhysics(const BakedPhysics& physics, float frame, std::vector<glm::mat4>& globals);
  // Pass 2: the bones flagged to deform after physics.
  void SolveAfterPhysics(std::vector<glm::mat4>& globals);

 private:
  struct IkChain {
    int32_t effector = -1;
    // Bones from the outermost link down to the effector, each the parent of the next.
    uint32_t pathBegin = 0, pathEnd = 0;
  };

  void ResetFrame();
  void UpdateLocal(int32_t bone);
  // Recomputes the globals below `bone` while this frame's budget lasts; marks them stale after.
  void RefreshSubtree(int32_t bone, std::vector<glm::mat4>& globals);
  // Recomputes every global not placed by physics when some subtree was left stale.
  void RefreshStale(std::vector<glm::mat4>& globals);
  void Walk(const std::vector<int32_t>& pass, bool inherits, bool ik,
            std::vector<glm::mat4>& globals);
  bool Inherits(int32_t bone) const;
  // Sets the bone's inherited transforms from its source and its local transform with them;
  // false when they are as they were (the local transform is then left as it was).
  bool UpdateInherit(int32_t bone, const std::vector<glm::mat4>& globals);
  // Positions (model space) one IK step works with.
  struct IkStep {
    glm::vec3 link, effector, goal, pivot;
  };
  void SolveIk(int32_t bone, std::vector<glm::mat4>& globals);
  // Each turns the link's IK rotation one step; false when the step is too small to take.
  bool TurnFreely(int32_t link, const IkStep& step, const glm::mat3& parentFrame, float limit);
  bool TurnHinge(const IkLink& link, int32_t bone, int8_t hinge, bool hasPivot, const IkStep& step,
                 const glm::mat3& parentFrame, float limit);

  const ModelData& model_;
  bool pmdOrder_ = false;
  std::vector<int32_t> parent_;       // -1 for roots; parent cycles are cut
  std::vector<int32_t> order_;        // parent-first; each subtree is a contiguous range
  std::vector<uint32_t> orderPos_;    // bone -> its position in order_
  std::vector<uint32_t> subtreeEnd_;  // bone -> end (exclusive) of its subtree in order_
  std::vector<glm::vec3> bindOffset_;
  std::vector<int32_t> pass1_, pass2_;
  std::vector<IkChain> ikChainOfBone_;  // indexed by bone; effector -1 when it has no chain
  std::vector<int32_t> ikPath_;         // concatenated chain paths
  std::vector<int32_t> linkPathPos_;    // per IK link of every bone, flattened: see ikLinkBase_
  std::vector<int8_t> linkHingeAxis_;   // parallel to linkPathPos_: the one axis its limits free
  std::vector<int32_t> linkPivot_;      // parallel to linkPathPos_: the next link out, or -1
  std::vector<uint32_t> ikLinkBase_;    // bone -> first entry of its links in linkPathPos_

  // Per-frame state.
  std::vector<glm::vec3> inheritTranslation_;
  std::vector<glm::quat> inheritRotation_;
  std::vector<glm::quat> ikRotation_;
  std::vector<glm::mat4> local_;
  std::vector<uint8_t> physicsAffected_;
  uint64_t ikWorkLeft_ = 0;     // of this frame's IK budget
  uint64_t refreshesLeft_ = 0;  // of this frame's subtree refresh budget
  bool globalsStale_ = false;   // some subtree refresh was skipped
};

}  // namespace gamelib
