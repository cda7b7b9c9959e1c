// The engine's actors: several motions play together, a later one overriding an earlier one on
// the tracks both key; copies pose on their own; failures say what is wrong.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "common/fixtures.h"
#include "gamelib/engine.h"

namespace {

namespace engine = gamelib::engine;
using gamelib::testing::TempDir;

// A quad model with the bones "arm", "leg" and "head" under its root.
std::filesystem::path WriteModel(const TempDir& folder) {
  // The quad model's root is bone 0, and the added bones follow in list order: arm 1, leg 2, head
  // 3. The tests index Bones() by these numbers, so the order must not change.
  gamelib::ModelData model = gamelib::testing::MakeQuadModel();
  for (const char* name : {"arm", "leg", "head"}) {
    // The last argument is the parent's index, the root. With the root at the origin, each bone
    // rests at height 1.
    gamelib::testing::AddBone(model, name, glm::vec3(0.0f, 1.0f, 0.0f), 0);
  }
  return folder.Write("quad.pmx", gamelib::testing::ModelBytes(model));
}

// A motion turning each named bone about Y by `degrees` at frame 0 and frame `last`.
engine::Motion WriteMotion(const TempDir& folder, const std::string& name,
                           std::initializer_list<const char*> bones, float degrees, uint32_t last) {
  // Both keys hold the same turn, so the rotation is constant between them and the poses do not
  // depend on interpolation; `last` only sets the motion's length.
  gamelib::MotionData motion;
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
  for (const char* bone : bones) {
    gamelib::testing::AddBoneKey(motion, bone, 0, glm::vec3(0.0f), turn);
    gamelib::testing::AddBoneKey(motion, bone, last, glm::vec3(0.0f), turn);
  }
  const engine::Result<engine::Motion> loaded =
      engine::Motion::Load(folder.Write(name, gamelib::testing::MotionBytes(motion)));
  EXPECT_TRUE(loaded) << loaded.Error();
  return *loaded;
}

// Rotations are compared exactly, since both actors should reach them from the same keys by the
// same steps.
void ExpectSameRotation(const engine::BonePose& a, const engine::BonePose& b, const char* bone) {
  EXPECT_EQ(a.rotation, b.rotation) << bone;
}

TEST(EngineActors, ALaterMotionOverridesAnEarlierOneOnTheBonesBothKey) {
  const TempDir folder;
  const engine::Result<engine::Model> model = engine::Model::Load(WriteModel(folder));
  ASSERT_TRUE(model) << model.Error();
  const engine::Motion walk = WriteMotion(folder, "walk.vmd", {"arm", "leg"}, 30.0f, 10);
  const engine::Motion wave = WriteMotion(folder, "wave.vmd", {"arm", "head"}, 80.0f, 40);
  // Declared before the actors that are built on it, so it is destroyed after them.
  const engine::Engine workers;
  // The two single-motion actors are the references: each bone of `both` must match the one whose
  // motion should win there.
  engine::Actor both(workers, *model), walking(workers, *model), waving(workers, *model);
  ASSERT_TRUE(both.Attach(walk));
  ASSERT_TRUE(both.Attach(wave));
  ASSERT_TRUE(walking.Attach(walk));
  ASSERT_TRUE(waving.Attach(wave));
  EXPECT_EQ(both.TotalFrames(), 40.0f) << "as long as the longest";

  // Frame 5 lies within both motions, which end at 10 and 40.
  for (engine::Actor* actor : {&both, &walking, &waving}) actor->PoseAt(5.0f);
  const auto bones = both.Bones();
  // The root and the three added bones.
  ASSERT_EQ(bones.size(), 4u);
  ExpectSameRotation(bones[1], waving.Bones()[1], "arm: the later motion's");
  ExpectSameRotation(bones[2], walking.Bones()[2], "leg: keyed by the earlier one only");
  ExpectSameRotation(bones[3], waving.Bones()[3], "head: keyed by the later one only");
  // Without this difference the arm check above would pass whichever motion won.
  EXPECT_NE(walking.Bones()[1].rotation, waving.Bones()[1].rotation) << "the motions differ";
}

TEST(EngineActors, ACopyPosesOnItsOwn) {
  const TempDir folder;
  const engine::Result<engine::Model> model = engine::Model::Load(WriteModel(folder));
  ASSERT_TRUE(model) << model.Error();
  gamelib::MotionData motion;
  gamelib::testing::AddBoneKey(motion, "leg", 0);
  // The leg rises by 5 from its rest height of 1 over ten frames, so it stands at 6 at frame 10
  // and at 1 at frame 0.
  gamelib::testing::AddBoneKey(motion, "leg", 10, glm::vec3(0.0f, 5.0f, 0.0f));
  const engine::Result<engine::Motion> rise =
      engine::Motion::Load(folder.Write("rise.vmd", gamelib::testing::MotionBytes(motion)));
  ASSERT_TRUE(rise) << rise.Error();
  const engine::Engine workers;
  engine::Actor actor(workers, *model);
  ASSERT_TRUE(actor.Attach(*rise));
  // Copied after Attach, so the copy already has the motion. Posing the two at opposite ends shows
  // that they share no pose.
  engine::Actor copy = actor;
  actor.PoseAt(10.0f);
  copy.PoseAt(0.0f);
  EXPECT_FLOAT_EQ(actor.Bones()[2].position.y, 6.0f);
  EXPECT_FLOAT_EQ(copy.Bones()[2].position.y, 1.0f);
  actor.PoseAt(99.0f);
  EXPECT_FLOAT_EQ(actor.Bones()[2].position.y, 6.0f) << "held to the last frame";
}

TEST(EngineActors, FailuresSayWhatIsWrongAndChangeNothing) {
  const TempDir folder;
  const std::filesystem::path modelFile = WriteModel(folder);
  const engine::Result<engine::Model> model = engine::Model::Load(modelFile);
  ASSERT_TRUE(model) << model.Error();
  const engine::Motion walk = WriteMotion(folder, "walk.vmd", {"arm"}, 30.0f, 10);
  // The model has no bone "tail", so nothing in this motion can move it. Its length of 99 differs
  // from the 10 of the one attached, so TotalFrames would show it if the refused motion had been
  // added.
  const engine::Motion stranger = WriteMotion(folder, "stranger.vmd", {"tail"}, 30.0f, 99);
  const engine::Engine workers;
  engine::Actor actor(workers, *model);
  ASSERT_TRUE(actor.Attach(walk));
  const engine::Status refused = actor.Attach(stranger);
  EXPECT_FALSE(refused);
  // The message names the file as well as the reason.
  EXPECT_NE(refused.Error().find("stranger.vmd: does not fit"), std::string::npos)
      << refused.Error();
  EXPECT_EQ(actor.TotalFrames(), 10.0f) << "what played plays on";

  const engine::Result<engine::Model> missing = engine::Model::Load(folder.Path() / "none.pmx");
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Error().find("none.pmx"), std::string::npos) << missing.Error();
  // The file exists and can be read, so this failure is about its content, not a missing file as
  // above.
  const engine::Result<engine::Motion> notAMotion = engine::Motion::Load(modelFile);
  EXPECT_NE(notAMotion.Error().find("is not a VMD motion"), std::string::npos)
      << notAMotion.Error();
  EXPECT_FALSE(model->MotionBeside(0)) << "nothing lies beside the model";
}

}  // namespace
