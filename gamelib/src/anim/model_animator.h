// ModelAnimator: the animation state of one model instance.
//
// Attachments are motion clips bound to this model; each has a time and a weight. The pose is a
// function of the attachments' times and weights alone: CurrentPose() re-evaluates it from scratch
// whenever any of them changed, so times may come in any order.
//
// Attachments with a positive weight blend by their normalised weights: translations and morph
// weights as weighted sums, rotations as a normalised weighted sum; a bone or morph a clip has
// no track for contributes its rest value. An IK solver is off while any of them switches it
// off. The baked physics used is that of the heaviest attachment that has some. Evaluating
// allocates nothing: everything is sized when the animator is built or a clip attached.
#pragma once

#include <memory>
#include <vector>

#include "anim/motion_clip.h"
#include "anim/pose.h"
#include "formats/model_data.h"

namespace gamelib {

class ModelAnimator {
 public:
  explicit ModelAnimator(std::shared_ptr<const ModelData> model);
  ~ModelAnimator();
  ModelAnimator(const ModelAnimator&) = delete;
  ModelAnimator& operator=(const ModelAnimator&) = delete;

  // Takes the lowest free slot; the attachment starts at time 0 with weight 1. Returns the slot.
  int Attach(std::shared_ptr<const MotionClip> clip);
  bool Detach(int slot);
  bool IsAttached(int slot) const;
  // The clip's largest key-frame number; -1 when `slot` holds nothing.
  float TotalTime(int slot) const;
  // Holds the time to 0 .. total time. False when `slot` holds nothing.
  bool SetTime(int slot, float time);
  float Time(int slot) const;
  bool SetWeight(int slot, float weight);

  // The self-shadow key in force in the heaviest attachment whose motion keys self shadow; null
  // when none does (yet).
  const SelfShadowKey* SelfShadowKeyNow() const;

  const ModelData& Model() const { return *model_; }
  const MorphLayout& Layout() const { return layout_; }
  // The pose at the current times and weights.
  const Pose& CurrentPose();

 private:
  struct Attachment;
  struct Evaluator;

  void Evaluate();

  std::shared_ptr<const ModelData> model_;
  MorphLayout layout_;
  Pose pose_;
  std::vector<std::unique_ptr<Attachment>> attachments_;
  std::unique_ptr<Evaluator> evaluator_;
  bool dirty_ = true;
};

}  // namespace gamelib
