// render-scene to PNG files: one file per output frame, frame k at motion time from + k * 30 / fps
// exactly (the library's own headless picture at that time), and the same bytes on every run.
#include <gtest/gtest.h>

#include "assets/model_loader.h"
#include "common/scene_pictures.h"
#include "demo_scene.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

TEST(RenderSceneFrames, AreTheScenesPicturesAtExactMotionTimes) {
  std::string why;
  // Each picture drawn afresh, as render-scene draws every frame: none reuses the last one's.
  RenderSettings settings;
  settings.stillPicture = false;
  std::unique_ptr<ScenePictures> pictures = ScenePictures::Create(why, settings);
  ASSERT_TRUE(pictures) << why;
  const TempDir scratch;
  const fs::path scene = scratch.Path() / "scene";
  WriteDemoScene(scene);
  const fs::path character = scene / fs::u8path(demo::kCharacterPath);
  std::string error;
  ASSERT_TRUE(pictures->LoadStage(scene / fs::u8path(demo::kStagePath), error)) << error;
  ASSERT_TRUE(pictures->LoadCharacter(character, scene / fs::u8path(demo::kDancePath), error))
      << error;

  // 10 motion frames at 20 output frames per second: 1.5 motion frames apart, 7 of them; smoothed
  // as the library's pictures are.
  const std::vector<std::string> arguments = {scene.string(), "--from", "10",          "--to", "20",
                                              "--fps",        "20",     "--antialias", "edges"};
  std::vector<std::vector<fs::path>> runs;
  for (const char* name : {"first", "second"}) {
    const fs::path output = scratch.Path() / name;
    std::vector<std::string> run = arguments;
    run.insert(run.end(), {"--output", output.string()});
    const ProgramRun result = RunRenderScene(run);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("7 of 7 frames 640x480"), std::string::npos) << result.err;
    runs.push_back(FrameFiles(output));
  }
  ASSERT_EQ(runs[0].size(), 7u);
  // Numbered as output frames counted from motion time 0: 10 / 1.5 rounds to 7.
  EXPECT_EQ(runs[0].front().filename(), "frame-000007.png");
  EXPECT_EQ(runs[0].back().filename(), "frame-000013.png");
  ASSERT_EQ(runs[1].size(), runs[0].size());
  for (size_t k = 0; k < runs[0].size(); ++k) {
    EXPECT_EQ(ReadFileBytes(runs[0][k]), ReadFileBytes(runs[1][k])) << runs[0][k].filename();
  }
  for (const size_t k : {0u, 3u, 6u}) {
    const float time = 10.0f + 1.5f * static_cast<float>(k);
    pictures->Character().SetTime(pictures->CharacterSlot(), time);
    ExpectSamePicture(pictures->Render(), ReadPng(runs[0][k]), "frame" + std::to_string(k));
  }
}

// With no --to the frames cover one loop of the motion: its length in motion frames, the loop's
// end left out (it is the next loop's start).
TEST(RenderSceneFrames, CoverOneLoopOfTheMotionByDefault) {
  const TempDir scratch;
  WriteDemoScene(scratch.Path());
  const fs::path output = scratch.Path() / "frames";
  const ProgramRun run = RunRenderScene(
      {scratch.Path().string(), "--output", output.string(), "--size", "64x48", "--fps", "15"});
  ASSERT_NE(run.exitCode, 5) << "no headless OpenGL: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The dance is 120 frames long: 4 seconds at 15 frames per second.
  const std::vector<fs::path> frames = FrameFiles(output);
  EXPECT_EQ(frames.size(), 60u);
  EXPECT_EQ(ReadPng(frames.front()).width, 64);
}

}  // namespace
}  // namespace gamelib::testing
