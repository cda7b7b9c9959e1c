// render-scene draws while the character's physics bake still runs: each frame waits for the part
// of the bake it needs, so its pictures are those of a bake finished before the first frame, at
// the start of a long motion and far ahead of the bake alike. A bake that diverges part-way gives
// no physics at all, as it does when baked first, so frames drawn with it are drawn again.
#include <gtest/gtest.h>

#include "assets/model_loader.h"
#include "common/fixtures.h"
#include "common/repeated_motion.h"
#include "common/scene_pictures.h"
#include "demo_scene.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

// The demo scene in a folder, with `motion` for its character beside it.
struct SceneFiles {
  TempDir scratch;
  fs::path character, stage, motion;
};

void WriteScene(const MotionData& motion, SceneFiles& files) {
  WriteDemoScene(files.scratch.Path());
  files.character = files.scratch.Path() / fs::u8path(demo::kCharacterPath);
  files.stage = files.scratch.Path() / fs::u8path(demo::kStagePath);
  files.motion = files.scratch.Write("motion.vmd", MotionBytes(motion));
}

// render-scene's frame at `time`, smoothed as the library's pictures are, is the library's
// picture with the motion baked to its end before it. Each is the first its renderer draws (later
// ones reuse a held picture of the stage, equal only to a level of rounding).
void ExpectFinishedBakesPicture(const SceneFiles& files, uint32_t time,
                                const std::string& expectInLog = "") {
  std::string error;
  std::unique_ptr<ScenePictures> pictures = ScenePictures::Create(error);
  ASSERT_TRUE(pictures) << error;
  ASSERT_TRUE(pictures->LoadStage(files.stage, error)) << error;
  ASSERT_TRUE(pictures->LoadCharacter(files.character, files.motion, error)) << error;
  pictures->Character().SetTime(pictures->CharacterSlot(), static_cast<float>(time));

  const fs::path output = files.scratch.Path() / ("frames-" + std::to_string(time));
  const ProgramRun run = RunRenderScene(
      {"--character", files.character.string(), "--motion", files.motion.string(), "--stage",
       files.stage.string(), "--from", std::to_string(time), "--to", std::to_string(time + 1),
       "--antialias", "edges", "--output", output.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find(expectInLog), std::string::npos) << run.err;
  const std::vector<fs::path> frames = FrameFiles(output);
  ASSERT_EQ(frames.size(), 1u);
  ExpectSamePicture(pictures->Render(), ReadPng(frames[0]), "frame" + std::to_string(time));
}

TEST(RenderSceneWhileTheBakeRuns, DrawsTheFinishedBakesPicturesAtTheStartAndFarAhead) {
  std::string why;
  ASSERT_TRUE(ScenePictures::Create(why)) << why;
  const TempDir dance;
  WriteDemoScene(dance.Path());
  const std::shared_ptr<const MotionData> once =
      ReadMotionFile(dance.Path() / fs::u8path(demo::kDancePath), why);
  ASSERT_TRUE(once) << why;
  // Long enough that the bake is still running when the first frame is drawn.
  const MotionData motion = RepeatedMotion(*once, 24);
  SceneFiles files;
  ASSERT_NO_FATAL_FAILURE(WriteScene(motion, files));
  for (const uint32_t time : {0u, motion.totalFrames - 1}) {
    SCOPED_TRACE(time);
    ExpectFinishedBakesPicture(files, time);
  }
}

TEST(RenderSceneWhileTheBakeRuns, DrawsAMotionWhoseBakeDivergesWithoutPhysics) {
  std::string why;
  ASSERT_TRUE(ScenePictures::Create(why)) << why;
  // The body thrown far away for one frame half-way: the tails' simulation blows up there, so
  // the whole motion goes without physics, the frames drawn before included.
  MotionData motion;
  for (const auto& [frame, x] :
       {std::pair{0u, 0.0f}, {199u, 0.0f}, {200u, 1e30f}, {201u, 0.0f}, {400u, 0.0f}}) {
    AddBoneKey(motion, "センター", frame, glm::vec3(x, 0.0f, 0.0f));
  }
  SceneFiles files;
  ASSERT_NO_FATAL_FAILURE(WriteScene(motion, files));
  ExpectFinishedBakesPicture(files, 10, "drawing again without it");
}

}  // namespace
}  // namespace gamelib::testing
