// A simulation that blows up part-way through the motion (a bone thrown a huge distance for one
// frame): the bake stops there, a reader waiting for a later frame is released, and the motion
// plays on without physics, as a bake that failed before the first frame would have it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "anim/model_animator.h"
#include "physics/bake_scheduler.h"
#include "physics/chain_fixture.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

std::shared_ptr<const MotionClip> ThrownClip(const ModelData& model) {
  auto motion = std::make_shared<MotionData>();
  BoneTrack track;
  track.name = track.rawName = "root";
  for (const auto& [frame, x] :
       {std::pair{0u, 0.0f}, {99u, 0.0f}, {100u, 1e30f}, {101u, 0.0f}, {200u, 0.0f}}) {
    BoneKey key;
    key.frame = frame;
    key.translation = glm::vec3(x, 0, 0);
    track.keys.push_back(key);
  }
  motion->totalFrames = 200;
  motion->boneKeyCount = static_cast<uint32_t>(track.keys.size());
  motion->boneTracks.push_back(track);
  return BindMotion(model, motion);
}

TEST(ASimulationThatDivergesWhilePlaying, StopsItsRecordAndThePosesGoWithoutPhysics) {
  auto model = HangingChainModel(2.0f, 2.0f);
  const std::shared_ptr<const MotionClip> bound = ThrownClip(*model);
  std::string failure;
  EXPECT_EQ(BakePhysics(model, bound, failure), nullptr);
  EXPECT_NE(failure.find("diverged"), std::string::npos) << failure;

  BakeScheduler bakes(1);
  std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, bound, failure);
  ASSERT_TRUE(bake) << failure;
  auto clip = std::make_shared<MotionClip>(*bound);
  clip->physics = bakes.Submit(std::move(bake));
  EXPECT_FALSE(clip->physics->progress.WaitFor(150)) << "a frame after the divergence";
  EXPECT_TRUE(clip->physics->progress.Stopped());
  EXPECT_GT(clip->physics->progress.Ready(), 50u) << "it blew up part-way, not at the start";

  ModelAnimator withRecord(model), without(model);
  const int a = withRecord.Attach(clip), b = without.Attach(bound);
  for (const float time : {10.0f, 150.0f}) {
    withRecord.SetTime(a, time);
    without.SetTime(b, time);
    const std::vector<glm::mat4>& expected = without.CurrentPose().globals;
    EXPECT_EQ(std::memcmp(withRecord.CurrentPose().globals.data(), expected.data(),
                          expected.size() * sizeof(glm::mat4)),
              0)
        << "at " << time;
  }
}

}  // namespace
}  // namespace gamelib::testing
