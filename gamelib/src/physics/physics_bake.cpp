#include "physics/physics_bake.h"

#include <chrono>
#include <cmath>
#include <iomanip>
#include <span>
#include <sstream>

#include "anim/model_animator.h"
#include "core/log.h"
#include "physics/physics_world.h"
#include "physics/pose_recorder.h"

namespace gamelib {
namespace {

constexpr float kSubStep = 1.0f / 120.0f;
constexpr int kSubStepsPerFrame = 4;  // motion frames are 1/30 s
constexpr int kSettleSteps = 180;     // 1.5 s at rest in the starting pose, heavily damped
// The pass before the recorded one need not start at frame 0: how the bodies move at the end of
// the motion depends mostly on its last seconds, damping having worn off what came before, and
// the record fades into this pass over these frames anyway.
constexpr uint32_t kWarmUpFrames = 45;
constexpr float kMaxFrames = 108000.0f;  // an hour of motion; anything longer is refused
constexpr size_t kMaxRecordBytes = size_t{512} << 20;

// The animated bone globals of the model at whole motion frames.
class AnimatedGlobals {
 public:
  AnimatedGlobals(std::shared_ptr<const ModelData> model, std::shared_ptr<const MotionClip> clip)
      : animator_(std::move(model)), slot_(animator_.Attach(std::move(clip))) {}

  const std::vector<glm::mat4>& At(uint32_t frame) {
    animator_.SetTime(slot_, static_cast<float>(frame));
    return animator_.CurrentPose().globals;
  }

 private:
  ModelAnimator animator_;
  int slot_;
};

// The recorded pass starts from where the first pass ended, but need not end there again. Over
// the last `tailFrames` frames the record fades from its own bodies into the first pass's (same
// frames, same motion), whose end is where the record's frame 0 continues from.
void FadeIntoFirstPass(std::span<const BakedTransform> firstPassTail, uint32_t tailFrames,
                       BakedPhysics& record) {
  const size_t bones = record.bones.size();
  const uint32_t last = record.sampleCount - 1;
  for (uint32_t k = 1; k <= tailFrames; ++k) {
    const float x = static_cast<float>(k) / static_cast<float>(tailFrames);
    const float w = x * x * (3.0f - 2.0f * x);
    const size_t recorded = (last - tailFrames + k) * bones;
    const size_t first = (k - 1) * bones;
    for (size_t i = 0; i < bones; ++i) {
      BakedTransform& sample = record.samples[recorded + i];
      const BakedTransform& target = firstPassTail[first + i];
      sample.translation = glm::mix(sample.translation, target.translation, w);
      sample.rotation = glm::slerp(sample.rotation, target.rotation, w);
    }
  }
}

// Moves the motion on by one frame: the bone-following bodies glide to the new frame's pose
// over the sub-steps while the others are simulated.
void StepFrame(PhysicsWorld& world, const std::vector<glm::mat4>& next) {
  world.SetTargets(next);
  for (int k = 1; k <= kSubStepsPerFrame; ++k)
    world.Step(static_cast<float>(k) / kSubStepsPerFrame, kSubStep);
}

}  // namespace

std::shared_ptr<const BakedPhysics> BakePhysics(std::shared_ptr<const ModelData> model,
                                                std::shared_ptr<const MotionClip> clip,
                                                std::string& failure) {
  failure.clear();
  if (!model || model->rigidBodies.empty()) return nullptr;
  if (!clip || !clip->motion) {
    failure = "there is no motion to work the physics into";
    return nullptr;
  }
  if (!(clip->totalTime >= 0.0f) || clip->totalTime > kMaxFrames) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(0) << "the motion's length of " << clip->totalTime
        << " frames is beyond what is simulated (" << kMaxFrames << " frames, an hour)";
    failure = out.str();
    return nullptr;
  }
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<PhysicsWorld> world = PhysicsWorld::Create(*model, failure);
  if (!world) return nullptr;
  if (world->DrivenBones().empty()) return nullptr;  // every body only follows its bone

  const auto frames = static_cast<uint32_t>(std::ceil(clip->totalTime));
  const size_t bones = world->DrivenBones().size();
  if ((size_t{frames} + 1) * bones > kMaxRecordBytes / sizeof(BakedTransform)) {
    failure = "the physics record of " + std::to_string(frames) + " frames would be too large";
    return nullptr;
  }

  if (clip->physics) {  // the animator must see the motion alone
    auto bare = std::make_shared<MotionClip>(*clip);
    bare->physics = nullptr;
    clip = std::move(bare);
  }
  AnimatedGlobals animated(model, clip);
  auto record = std::make_shared<BakedPhysics>();
  for (const PhysicsWorld::DrivenBone& driven : world->DrivenBones())
    record->bones.push_back(driven.bone);
  record->framesPerSample = 1.0f;
  record->sampleCount = frames + 1;
  record->samples.reserve((size_t{frames} + 1) * bones);

  // Settle where the unrecorded pass starts, so nothing is seen falling from the bind pose.
  const uint32_t warmUpStart = frames > kWarmUpFrames ? frames - kWarmUpFrames : 0;
  world->Reset(animated.At(warmUpStart));
  world->SetSettling(true);
  for (int i = 0; i < kSettleSteps; ++i) world->Step(1.0f, kSubStep);
  world->SetSettling(false);

  PoseRecorder recorder(*model, *world);
  bool finite = true;
  if (frames == 0) {
    finite = recorder.Record(animated.At(0), record->samples);
  } else {
    // An unrecorded pass up to the end, so the recorded one starts where the loop comes back
    // from the motion's last frame; its frames are kept for the fade at the record's end.
    std::vector<BakedTransform> firstPassTail;
    firstPassTail.reserve(size_t{frames - warmUpStart} * bones);
    for (uint32_t f = warmUpStart + 1; f <= frames && finite; ++f) {
      const std::vector<glm::mat4>& pose = animated.At(f);
      StepFrame(*world, pose);
      finite = recorder.Record(pose, firstPassTail);
    }
    const std::vector<glm::mat4> last = animated.At(frames);
    world->Jump(last, animated.At(0));
    for (uint32_t f = 0; f <= frames && finite; ++f) {
      const std::vector<glm::mat4>& pose = animated.At(f);
      if (f > 0) StepFrame(*world, pose);
      finite = recorder.Record(pose, record->samples);
    }
    if (finite) FadeIntoFirstPass(firstPassTail, frames - warmUpStart, *record);
  }
  if (!finite) {
    failure = "the simulation diverged";
    return nullptr;
  }
  const auto elapsed =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  std::ostringstream line;
  line << "physics: baked " << model->name << ": " << frames << " frames, " << world->BodyCount()
       << " rigid bodies, " << bones << " bones, "
       << static_cast<long long>(std::lround(elapsed.count())) << " ms";
  LogLine(line.str());
  return record;
}

}  // namespace gamelib
