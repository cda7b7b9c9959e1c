#include "physics/physics_bake.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <new>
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
// 1.5 s at rest in the starting pose, heavily damped: nothing swings, so steps as long as a whole
// frame bring the bodies to rest; the last frame's steps are the motion's own, which pull the
// joints as tight as they are held while the motion plays.
constexpr float kSettleStep = kSubStepsPerFrame * kSubStep;
constexpr int kSettleSteps = 44;
// The pass before the recorded one need not start at frame 0: how the bodies move at the end of
// the motion depends mostly on its last seconds, damping having worn off what came before, and
// the record fades into this pass over these frames anyway.
constexpr uint32_t kWarmUpFrames = 30;
constexpr float kMaxFrames = 108000.0f;  // an hour of motion; anything longer is refused
// A record grows by blocks of about this size as its bake fills it.
constexpr size_t kRecordBlockBytes = size_t{256} << 10;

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

// Over the last `tailFrames` frames the record fades from its own bodies into the first pass's
// (same frames, same motion), whose end is where the record's frame 0 continues from. `k` counts
// those frames from 1 to `tailFrames`; `firstPass` is the first pass's sample of the same frame.
void FadeIntoFirstPass(std::span<const BakedTransform> firstPass, uint32_t k, uint32_t tailFrames,
                       std::span<BakedTransform> recorded) {
  const float x = static_cast<float>(k) / static_cast<float>(tailFrames);
  const float w = x * x * (3.0f - 2.0f * x);
  for (size_t i = 0; i < recorded.size(); ++i) {
    BakedTransform& sample = recorded[i];
    sample.translation = glm::mix(sample.translation, firstPass[i].translation, w);
    sample.rotation = glm::slerp(sample.rotation, firstPass[i].rotation, w);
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

std::unique_ptr<PhysicsBake> PhysicsBake::Prepare(std::shared_ptr<const ModelData> model,
                                                  std::shared_ptr<const MotionClip> clip,
                                                  std::string& failure, RecordBudget& budget) {
  failure.clear();
  try {
    return PrepareWithin(std::move(model), std::move(clip), failure, budget);
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
    return nullptr;
  }
}

std::unique_ptr<PhysicsBake> PhysicsBake::PrepareWithin(std::shared_ptr<const ModelData> model,
                                                        std::shared_ptr<const MotionClip> clip,
                                                        std::string& failure,
                                                        RecordBudget& budget) {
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
  std::unique_ptr<PhysicsWorld> world = PhysicsWorld::Create(*model, failure);
  if (!world) return nullptr;
  if (world->DrivenBones().empty()) return nullptr;  // every body only follows its bone

  const auto frames = static_cast<uint32_t>(std::ceil(clip->totalTime));
  const size_t bones = world->DrivenBones().size();
  const size_t entries = (size_t{frames} + 1) * bones;
  std::shared_ptr<const void> share = budget.Take(entries * sizeof(BakedTransform));
  if (!share) {
    failure = "its record of " + std::to_string(frames) + " frames (" +
              std::to_string(entries * sizeof(BakedTransform) >> 20) +
              " MiB) does not fit in what is left of the " + std::to_string(budget.Limit() >> 20) +
              " MiB all physics records may take";
    return nullptr;
  }

  std::unique_ptr<PhysicsBake> bake(new PhysicsBake());
  if (clip->physics) {  // the animator must see the motion alone
    auto bare = std::make_shared<MotionClip>(*clip);
    bare->physics = nullptr;
    clip = std::move(bare);
  }
  bake->model_ = std::move(model);
  bake->clip_ = std::move(clip);
  bake->frames_ = frames;
  auto record = std::make_shared<BakedPhysics>();
  for (const PhysicsWorld::DrivenBone& driven : world->DrivenBones())
    record->bones.push_back(driven.bone);
  record->framesPerSample = 1.0f;
  record->sampleCount = frames + 1;
  record->samples.Plan(
      entries, std::max<size_t>(1, kRecordBlockBytes / sizeof(BakedTransform) / bones) * bones);
  record->budgetShare = std::move(share);
  bake->record_ = std::move(record);
  return bake;
}

PhysicsBake::Outcome PhysicsBake::Run(const std::function<bool()>& keepGoing) {
  const auto start = std::chrono::steady_clock::now();
  Outcome outcome = Outcome::OutOfMemory;
  try {
    outcome = Simulate(keepGoing);
  } catch (const std::bad_alloc&) {
    // The world and the animator of this run are gone with the stack: so is what they took.
  }
  spent_ += std::chrono::steady_clock::now() - start;
  ++runs_;
  if (outcome == Outcome::Diverged || outcome == Outcome::OutOfMemory) {
    record_->progress.Stop();
    LogLine("physics not baked into a motion of " + model_->name + ": " +
            (outcome == Outcome::Diverged ? "the simulation diverged" : "out of memory"));
  } else if (outcome == Outcome::Finished) {
    std::ostringstream line;
    line << "physics: baked " << model_->name << ": " << frames_ << " frames, "
         << model_->rigidBodies.size() << " rigid bodies, " << record_->bones.size() << " bones, "
         << std::chrono::duration_cast<std::chrono::milliseconds>(spent_).count() << " ms";
    if (runs_ > 1) line << " in " << runs_ << " runs";
    LogLine(line.str());
  }
  return outcome;
}

void PhysicsBake::Stop() {
  record_->progress.Stop();
  LogLine("physics: bake of " + model_->name + " stopped unfinished at frame " +
          std::to_string(record_->progress.Ready()) + " of " + std::to_string(frames_));
}

PhysicsBake::Outcome PhysicsBake::Simulate(const std::function<bool()>& keepGoing) {
  std::string failure;
  std::unique_ptr<PhysicsWorld> world = PhysicsWorld::Create(*model_, failure);
  if (!world) return Outcome::Diverged;  // built once in Prepare; the same data builds again
  BakedPhysics& record = *record_;
  const size_t bones = record.bones.size();
  const auto frameSamples = [&](uint32_t frame) {
    return std::span<BakedTransform>(&record.samples[size_t{frame} * bones], bones);
  };
  const uint32_t published = record.progress.Ready();
  AnimatedGlobals animated(model_, clip_);

  // Settle where the unrecorded pass starts, so nothing is seen falling from the bind pose.
  const uint32_t warmUpStart = frames_ > kWarmUpFrames ? frames_ - kWarmUpFrames : 0;
  world->Reset(animated.At(warmUpStart));
  world->SetSettling(true);
  for (int i = 0; i < kSettleSteps; ++i) world->Step(1.0f, kSettleStep);
  for (int i = 0; i < kSubStepsPerFrame; ++i) world->Step(1.0f, kSubStep);
  world->SetSettling(false);

  PoseRecorder recorder(*model_, *world);
  if (frames_ == 0) {
    record.samples.Reserve(bones);
    if (published == 0 && !recorder.Record(animated.At(0), frameSamples(0)))
      return Outcome::Diverged;
    record.progress.Publish(1);
    return Outcome::Finished;
  }

  // An unrecorded pass up to the end, so the recorded one starts where the loop comes back
  // from the motion's last frame; its frames are kept for the fade at the record's end.
  const uint32_t tailFrames = frames_ - warmUpStart;
  std::vector<BakedTransform> firstPassTail(size_t{tailFrames} * bones);
  for (uint32_t f = warmUpStart + 1; f <= frames_; ++f) {
    const std::vector<glm::mat4>& pose = animated.At(f);
    StepFrame(*world, pose);
    const size_t k = f - warmUpStart - 1;
    if (!recorder.Record(pose, std::span(firstPassTail).subspan(k * bones, bones)))
      return Outcome::Diverged;
    if (!keepGoing()) return Outcome::Paused;
  }
  const std::vector<glm::mat4> last = animated.At(frames_);
  world->Jump(last, animated.At(0));
  for (uint32_t f = 0; f <= frames_; ++f) {
    const std::vector<glm::mat4>& pose = animated.At(f);
    if (f > 0) StepFrame(*world, pose);
    if (f >= published) {
      record.samples.Reserve((size_t{f} + 1) * bones);
      const std::span<BakedTransform> samples = frameSamples(f);
      if (!recorder.Record(pose, samples)) return Outcome::Diverged;
      if (f > warmUpStart) {
        const uint32_t k = f - warmUpStart;
        FadeIntoFirstPass(std::span(firstPassTail).subspan((k - 1) * bones, bones), k, tailFrames,
                          samples);
      }
      record.progress.Publish(f + 1);
    }
    if (f < frames_ && !keepGoing()) return Outcome::Paused;
  }
  return Outcome::Finished;
}

std::shared_ptr<const BakedPhysics> BakePhysics(std::shared_ptr<const ModelData> model,
                                                std::shared_ptr<const MotionClip> clip,
                                                std::string& failure) {
  std::unique_ptr<PhysicsBake> bake =
      PhysicsBake::Prepare(std::move(model), std::move(clip), failure);
  if (!bake) return nullptr;
  const PhysicsBake::Outcome outcome = bake->Run([] { return true; });
  if (outcome != PhysicsBake::Outcome::Finished) {
    failure =
        outcome == PhysicsBake::Outcome::OutOfMemory ? "out of memory" : "the simulation diverged";
    return nullptr;
  }
  return bake->Record();
}

}  // namespace gamelib
