#include "anim/model_animator.h"

#include <algorithm>

namespace gamelib {

struct ModelAnimator::Attachment {
  std::shared_ptr<const MotionClip> clip;
  float time = 0.0f;
  float weight = 1.0f;
};

// Placeholder until keyframe evaluation lands: the rest pose.
struct ModelAnimator::Evaluator {};

ModelAnimator::ModelAnimator(std::shared_ptr<const ModelData> model)
    : model_(std::move(model)), layout_(BuildMorphLayout(*model_)),
      pose_(MakeRestPose(*model_, layout_)), evaluator_(std::make_unique<Evaluator>()) {}

ModelAnimator::~ModelAnimator() = default;

int ModelAnimator::Attach(std::shared_ptr<const MotionClip> clip) {
  if (!clip) return -1;
  auto attachment = std::make_unique<Attachment>();
  attachment->clip = std::move(clip);
  dirty_ = true;
  for (size_t i = 0; i < attachments_.size(); ++i) {
    if (!attachments_[i]) {
      attachments_[i] = std::move(attachment);
      return static_cast<int>(i);
    }
  }
  attachments_.push_back(std::move(attachment));
  return static_cast<int>(attachments_.size() - 1);
}

bool ModelAnimator::Detach(int slot) {
  if (!IsAttached(slot)) return false;
  attachments_[static_cast<size_t>(slot)].reset();
  dirty_ = true;
  return true;
}

bool ModelAnimator::IsAttached(int slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < attachments_.size() &&
         attachments_[static_cast<size_t>(slot)] != nullptr;
}

float ModelAnimator::TotalTime(int slot) const {
  return IsAttached(slot) ? attachments_[static_cast<size_t>(slot)]->clip->totalTime : -1.0f;
}

bool ModelAnimator::SetTime(int slot, float time) {
  if (!IsAttached(slot)) return false;
  Attachment& a = *attachments_[static_cast<size_t>(slot)];
  const float clamped = std::clamp(time, 0.0f, a.clip->totalTime);
  if (clamped != a.time) dirty_ = true;
  a.time = clamped;
  return true;
}

float ModelAnimator::Time(int slot) const {
  return IsAttached(slot) ? attachments_[static_cast<size_t>(slot)]->time : -1.0f;
}

bool ModelAnimator::SetWeight(int slot, float weight) {
  if (!IsAttached(slot)) return false;
  attachments_[static_cast<size_t>(slot)]->weight = weight;
  dirty_ = true;
  return true;
}

const Pose& ModelAnimator::CurrentPose() {
  dirty_ = false;
  return pose_;
}

}  // namespace gamelib
