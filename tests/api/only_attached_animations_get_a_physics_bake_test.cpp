// Physics is baked into what plays, not into every motion beside a model: a model with three
// motions beside it loads with none baked, and attaching one bakes that one alone, once.
#include <gtest/gtest.h>

#include <filesystem>

#include "api/model_loading.h"
#include "common/fixtures.h"
#include "common/test_models.h"
#include "gamelib/engine.h"

namespace {

namespace fs = std::filesystem;
using gamelib::testing::TempDir;

// The real model with physics and three of its motions beside it, as mei000..002.
fs::path ModelWithThreeMotions(const TempDir& folder) {
  // A missing setting is reported here but does not end the helper; the copies below then throw
  // when they do not find their source.
  const std::optional<fs::path> models = gamelib::testing::ModelsDir();
  EXPECT_TRUE(models) << "GAMELIB_MODELS must name the shared models folder";
  const fs::path mei = models.value_or(fs::path()) / "mei";
  fs::copy_file(mei / "mei.pmd", folder.Path() / "mei.pmd");
  const char* motions[] = {"mei_greeting.vmd", "mei_wait.vmd", "mei_idle_yawn.vmd"};
  for (int k = 0; k < 3; ++k) {
    // The number after the model's stem gives the index, as in mei001_mei_wait.vmd, so animation 1
    // is the waiting motion in both tests. A single digit follows "mei00", which suits indices up
    // to 9.
    fs::copy_file(mei / "motion" / motions[k],
                  folder.Path() / ("mei00" + std::to_string(k) + "_" + motions[k]));
  }
  return folder.Path() / "mei.pmd";
}

TEST(OnlyAttachedAnimationsBake, TheLibraryBakesAnAnimationWhenItIsAttached) {
  const TempDir folder;
  const std::string path = ModelWithThreeMotions(folder).string();
  std::unique_ptr<gamelib::ModelInstance> model = gamelib::LoadModelInstance(path.c_str());
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->ownClips.size(), 3u);
  for (const auto& clip : model->ownClips) {
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->physics, nullptr) << "nothing is baked at load";
  }

  // Declared after the model, so it is destroyed first.
  gamelib::BakeScheduler bakes;
  const auto attached = gamelib::BakedOwnClip(*model, 1, &bakes);
  ASSERT_NE(attached, nullptr);
  ASSERT_NE(attached->physics, nullptr);
  // Samples count from 0, so waiting for sampleCount - 1 waits for the whole bake.
  EXPECT_TRUE(attached->physics->progress.WaitFor(attached->physics->sampleCount - 1));
  // Baked clips sit at the index of the clip they were made from; only entry 1 was asked for.
  EXPECT_EQ(model->bakedOwnClips[0], nullptr);
  EXPECT_EQ(model->bakedOwnClips[2], nullptr);
  // The same pointer comes back, so the second call reuses the stored clip.
  EXPECT_EQ(gamelib::BakedOwnClip(*model, 1, &bakes), attached) << "attached again: one bake";
}

TEST(OnlyAttachedAnimationsBake, AnActorBakesWhatItPlays) {
  namespace engine = gamelib::engine;
  const TempDir folder;
  const engine::Result<engine::Model> model = engine::Model::Load(ModelWithThreeMotions(folder));
  ASSERT_TRUE(model) << model.Error();
  ASSERT_EQ(model->MotionsBeside(), 3u);
  const engine::Engine workers;
  engine::Actor idle(workers, *model);
  EXPECT_EQ(idle.Bake().state, engine::BakeState::None);

  engine::Actor dancer(workers, *model);
  const engine::Result<engine::Motion> wait = model->MotionBeside(1);
  ASSERT_TRUE(wait) << wait.Error();
  ASSERT_TRUE(dancer.Attach(*wait));
  // The bake may still be running or already be done at this moment, so the check only rules out
  // None.
  EXPECT_NE(dancer.Bake().state, engine::BakeState::None);
  dancer.PoseAt(dancer.TotalFrames());  // waits for the bake to get there
  EXPECT_EQ(dancer.Bake().state, engine::BakeState::Finished);
  // Readiness is counted in the motion's frames, so a finished bake reaches the same number as
  // TotalFrames.
  EXPECT_EQ(dancer.Bake().framesReady, dancer.TotalFrames());

  engine::Actor still(workers, *model);
  // The same motion that baked above is attached with physics off, so the missing bake comes from
  // the option and not from the motion.
  ASSERT_TRUE(still.Attach(*wait, {.physics = false}));
  EXPECT_EQ(still.Bake().state, engine::BakeState::None);
}

}  // namespace
