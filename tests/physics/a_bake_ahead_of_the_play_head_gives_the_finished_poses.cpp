// A bake still running ahead of the play head shows, at every time asked for, exactly what the
// bake finished before the first frame shows: in any order, after a wrap, and after a jump far
// ahead of what is baked (which waits for the frame).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "anim/model_animator.h"
#include "chain_fixture.h"
#include "common/fixtures.h"
#include "common/repeated_motion.h"
#include "common/scene_pictures.h"
#include "common/test_models.h"
#include "formats/readers.h"
#include "physics/bake_scheduler.h"
#include "physics/physics_bake.h"

namespace gamelib::testing {
namespace {

const std::filesystem::path kGene = "gene_light/Gene_light.pmx";
const std::filesystem::path kLaugh = "gene_light/motion/02_laugh.vmd";

// Out of order: a jump far ahead first, back to the start, frames between samples, the last
// frame, and the start again as after a wrap.
const float kTimes[] = {280.4f, 0.0f, 0.4f, 150.8f, 12.0f, 299.6f, 300.0f, 0.0f, 77.2f};
// The same for a ten-minute motion, whose first jump is to frame kJump.
constexpr uint32_t kJump = 15000;
const float kLongTimes[] = {15000.4f, 0.0f, 0.4f, 9000.8f, 12.0f, 17999.6f, 18000.0f, 0.0f, 77.2f};

std::shared_ptr<const MotionClip> WithPhysics(const std::shared_ptr<const MotionClip>& bound,
                                              std::shared_ptr<const BakedPhysics> physics) {
  auto clip = std::make_shared<MotionClip>(*bound);
  clip->physics = std::move(physics);
  return clip;
}

// The finished bake's clip and one whose bake has just been handed to `bakes`.
struct TwoBakes {
  std::shared_ptr<const MotionClip> finished, running;
};

TwoBakes Bake(const std::shared_ptr<const MotionClip>& bound,
              const std::shared_ptr<const ModelData>& model, BakeScheduler& bakes) {
  std::string failure;
  TwoBakes result;
  result.finished = WithPhysics(bound, BakePhysics(model, bound, failure));
  EXPECT_TRUE(result.finished->physics) << failure;
  std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, bound, failure);
  EXPECT_TRUE(bake) << failure;
  if (bake) result.running = WithPhysics(bound, bakes.Submit(std::move(bake)));
  return result;
}

TEST(ABakeAheadOfThePlayHead, PosesEveryBoneAsTheFinishedBakeDoesAtEveryTimeAskedFor) {
  // The chain swaying for ten minutes, so that the bake is still running at the jump.
  const std::shared_ptr<ModelData> model = HangingChainModel(0.5f, 0.5f);
  const auto clip = BindMotion(
      *model, std::make_shared<MotionData>(RepeatedMotion(*SwayingClip(*model)->motion, 150)));
  BakeScheduler bakes(1);
  const TwoBakes two = Bake(clip, model, bakes);
  ASSERT_TRUE(two.finished->physics && two.running);
  const BakedPhysics& running = *two.running->physics;
  ASSERT_EQ(running.sampleCount, two.finished->physics->sampleCount);
  // Once its frame 0 is out, a second bake on the one worker takes the worker over for its own
  // frame 0; the first goes on later in a new world, where it stopped.
  ASSERT_TRUE(running.progress.WaitFor(0));
  std::string failure;
  const std::shared_ptr<const BakedPhysics> other =
      bakes.Submit(PhysicsBake::Prepare(model, clip, failure));
  ASSERT_TRUE(other->progress.WaitFor(0));

  ModelAnimator finished(model), ahead(model);
  const int finishedSlot = finished.Attach(two.finished);
  const int aheadSlot = ahead.Attach(two.running);
  const uint32_t readyBeforeTheJump = running.progress.Ready();
  for (const float time : kLongTimes) {
    SCOPED_TRACE(time);
    ASSERT_TRUE(finished.SetTime(finishedSlot, time));
    ASSERT_TRUE(ahead.SetTime(aheadSlot, time));
    const std::vector<glm::mat4>& expected = finished.CurrentPose().globals;
    const std::vector<glm::mat4>& actual = ahead.CurrentPose().globals;
    ASSERT_EQ(expected.size(), actual.size());
    EXPECT_EQ(std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(glm::mat4)), 0)
        << "the poses differ";
  }
  EXPECT_LT(readyBeforeTheJump, running.sampleCount) << "the bake was not running ahead";
  EXPECT_GT(running.progress.Ready(), kJump) << "the jump waited for its frame";
}

TEST(ABakeAheadOfThePlayHead, DrawsTheSamePicturesAsTheFinishedBake) {
  REQUIRE_MODELS(models);
  std::string why;
  const std::unique_ptr<ScenePictures> scene = ScenePictures::Create(why);
  ASSERT_TRUE(scene) << why;
  std::string error;
  ASSERT_TRUE(scene->LoadStage(models / "tatami_room" / "tatami_room.pmd", error)) << error;
  ASSERT_TRUE(scene->LoadCharacter(models / kGene, models / kLaugh, error)) << error;
  ModelAnimator& animator = scene->Character();
  // A frame first at another time: the first scene draws the still stage directly, later ones
  // from its held picture, whose soft shadow edges may differ from the direct ones in rounding.
  ASSERT_TRUE(animator.SetTime(scene->CharacterSlot(), 1.0f));
  scene->Render();
  std::vector<PixelImage> expected;
  for (const float time : kTimes) {
    ASSERT_TRUE(animator.SetTime(scene->CharacterSlot(), time));
    expected.push_back(scene->Render());
  }

  // The same motion again, its bake now running ahead of the play head.
  BakeScheduler bakes(1);
  const std::shared_ptr<const ModelData>& model = scene->CharacterModel();
  const std::shared_ptr<const MotionClip> bound = BindMotion(*model, scene->CharacterClip().motion);
  std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, bound, error);
  ASSERT_TRUE(bake) << error;
  ASSERT_TRUE(animator.Detach(scene->CharacterSlot()));
  const int slot = animator.Attach(WithPhysics(bound, bakes.Submit(std::move(bake))));
  ASSERT_EQ(slot, scene->CharacterSlot());
  for (size_t i = 0; i < std::size(kTimes); ++i) {
    ASSERT_TRUE(animator.SetTime(slot, kTimes[i]));
    ExpectSamePicture(expected[i], scene->Render(), "at_" + std::to_string(kTimes[i]));
  }
}

}  // namespace
}  // namespace gamelib::testing
