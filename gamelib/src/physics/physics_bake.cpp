#include "physics/physics_bake.h"

#include <chrono>
#include <cmath>
#include <sstream>

#include "anim/model_animator.h"
#include "core/log.h"
#include "physics/physics_world.h"

namespace gamelib {
namespace {

constexpr float kSubStep = 1.0f / 120.0f;
constexpr int kSubStepsPerFrame = 4;  // motion frames are 1/30 s
constexpr int kSettleSteps = 300;     // 2.5 s at rest in the first pose before anything is used
constexpr float kMaxFrames = 1.0e6f;  // over nine hours of motion: refused rather than run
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

bool Finite(const BakedTransform& t) {
  return std::isfinite(t.translation.x) && std::isfinite(t.translation.y) &&
         std::isfinite(t.translation.z) && std::isfinite(t.rotation.w) &&
         std::isfinite(t.rotation.x) && std::isfinite(t.rotation.y) && std::isfinite(t.rotation.z);
}

// Appends one sample: the driven bones' globals as the bodies leave them.
bool Record(const PhysicsWorld& world, const std::vector<glm::mat4>& animated,
            BakedPhysics& record) {
  for (const PhysicsWorld::DrivenBone& driven : world.DrivenBones()) {
    glm::mat4 global = world.BoneGlobalFromBody(driven.body);
    if (driven.keepsTranslation) global[3] = animated[static_cast<size_t>(driven.bone)][3];
    BakedTransform sample;
    sample.translation = glm::vec3(global[3]);
    sample.rotation = glm::normalize(glm::quat_cast(glm::mat3(global)));
    if (!Finite(sample)) return false;
    record.samples.push_back(sample);
  }
  ++record.sampleCount;
  return true;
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
    out << "the motion's length of " << clip->totalTime << " frames is beyond what is simulated";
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
  record->samples.reserve((size_t{frames} + 1) * bones);

  // Settle in the first pose, so the record never shows anything falling from the bind pose.
  world->Reset(animated.At(0));
  world->SetSettling(true);
  for (int i = 0; i < kSettleSteps; ++i) world->Step(1.0f, kSubStep);
  world->SetSettling(false);

  bool finite = true;
  if (frames == 0) {
    finite = Record(*world, animated.At(0), *record);
  } else {
    // One unrecorded pass, so the recorded one starts where the loop comes back from its end.
    for (uint32_t f = 1; f <= frames; ++f) StepFrame(*world, animated.At(f));
    const std::vector<glm::mat4> last = animated.At(frames);
    world->Jump(last, animated.At(0));
    finite = Record(*world, animated.At(0), *record);
    for (uint32_t f = 1; f <= frames && finite; ++f) {
      StepFrame(*world, animated.At(f));
      finite = Record(*world, animated.At(f), *record);
    }
  }
  if (!finite) {
    failure = "the simulation diverged";
    return nullptr;
  }

  const auto elapsed = std::chrono::duration<double, std::milli>(
      std::chrono::steady_clock::now() - start);
  std::ostringstream line;
  line << "physics: baked " << model->name << ": " << frames << " frames, "
       << world->BodyCount() << " rigid bodies, " << bones << " bones, "
       << static_cast<long long>(std::lround(elapsed.count())) << " ms";
  LogLine(line.str());
  return record;
}

}  // namespace gamelib
