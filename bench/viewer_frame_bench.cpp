// One frame of the viewer through the library's public calls, headless (SDL's offscreen video
// driver): pump, clear, read the position, set the animation time, draw the stage and the
// character, read the input, write the position back. The present is left out: it paces to the
// display. The scene is Gene_light with her 10 s apology on the tatami room, copied into a scratch
// folder (bench/fixtures); a scene with a texture missing or white gives no figure. Needs
// GAMELIB_MODELS.
//
// Counters: allocs_per_frame counts every operator new made inside the timed loop (it must be 0).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/allocation_counter.h"
#include "fixtures/bench_scenes.h"
#include "gamelib/GameLib.h"

namespace {

namespace fs = std::filesystem;

void ViewerFrame(benchmark::State& state) {
  char folder[] = "/tmp/viewer-frame-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr ||
      !gamelib::bench::MakeStartupScene(folder, gamelib::bench::SceneMotions::Apology,
                                        gamelib::bench::SceneTextures::AsShipped)) {
    state.SkipWithError("the scene could not be made (is GAMELIB_MODELS the models folder?)");
    return;
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // A display of its own, so that a viewer on this display does not hold its one-copy lock.
  setenv("DISPLAY", ("bench-" + std::to_string(getpid())).c_str(), 1);
  InitGameLib();
  ChangeWindowMode(1);
  SelectDrawTarget(kDrawTargetBackBuffer);
  const int character = LoadModel(gamelib::bench::kSceneCharacter);
  const int attach = AttachAnimation(character, 0, -1, 0);
  const float total = AnimationTotalTime(character, attach);
  const int stage = LoadModel(gamelib::bench::kSceneStage);
  std::ifstream logFile("Log.txt");
  const gamelib::bench::TextureTally textures = gamelib::bench::TallyTextures(
      std::string(std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>()));
  if (character < 0 || stage < 0 || textures.white > 0 || textures.Decoded() <= 0) {
    EndGameLib();
    fs::current_path(previous);
    fs::remove_all(folder);
    state.SkipWithError("the scene did not load completely: a model failed or a texture is white");
    return;
  }
  state.counters["textures_decoded"] = textures.Decoded();
  SetCameraClipRange(0.1f, 10000.0f);
  PlaceCamera({0.0f, 9.0f, -22.0f}, {0.0f, 10.0f, 0.0f});

  float time = 0.0f;
  const auto frame = [&] {
    PumpMessages();
    ClearDrawTarget();
    Vector3 position = ModelPosition(character);
    SetAnimationTime(character, attach, time);
    DrawModel(stage);
    DrawModel(character);
    glFinish();
    if (ReadInputState(kInputKeyboardAndPad1) == kInputRight) position.x += 0.5f;
    SetModelPosition(character, position);
    time = time + 0.4f >= total ? 0.0f : time + 0.4f;
  };
  // The first frame may set up what drawing needs once (shaders, buffers); it is not counted.
  frame();
  uint64_t frames = 0;
  const uint64_t before = gamelib::testing::AllocationsSoFar();
  for (auto _ : state) {
    frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gamelib::testing::AllocationsSoFar() - before) /
      static_cast<double>(frames);
  EndGameLib();
  fs::current_path(previous);
  fs::remove_all(folder);
}
BENCHMARK(ViewerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
