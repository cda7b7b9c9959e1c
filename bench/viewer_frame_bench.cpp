// One frame of the viewer through the library's public calls, headless (SDL's offscreen video
// driver): pump, clear, read the position, set the animation time, draw the stage and the
// character, read the input, write the position back. The present is left out: it paces to the
// display. Needs GAMELIB_MODELS.
//
// Counters: allocs_per_frame counts every operator new made inside the timed loop (it must be 0).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "common/allocation_counter.h"
#include "gamelib/GameLib.h"

namespace {

namespace fs = std::filesystem;

// The character (Mei with its greeting as motion 000) and the tatami room in a scratch folder.
bool MakeScene(const fs::path& scene) {
  const char* models = std::getenv("GAMELIB_MODELS");
  if (models == nullptr || !fs::is_directory(models)) return false;
  const fs::path root = models;
  fs::create_directories(scene / "character");
  for (const auto& entry : fs::directory_iterator(root / "mei")) {
    if (entry.is_regular_file()) {
      fs::create_symlink(entry.path(), scene / "character" / entry.path().filename());
    }
  }
  fs::create_symlink(root / "mei" / "motion" / "mei_greeting.vmd",
                     scene / "character" / "mei000.vmd");
  fs::create_symlink(root / "tatami_room" / "tatami_room.pmd", scene / "stage.pmx");
  return true;
}

void ViewerFrame(benchmark::State& state) {
  char folder[] = "/tmp/viewer-frame-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || !MakeScene(folder)) {
    state.SkipWithError("GAMELIB_MODELS is not set to the models folder");
    return;
  }
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("XDG_RUNTIME_DIR", folder, 1);
  InitGameLib();
  ChangeWindowMode(1);
  SelectDrawTarget(kDrawTargetBackBuffer);
  const int character = LoadModel("character/mei.pmd");
  const int attach = AttachAnimation(character, 0, -1, 0);
  const float total = AnimationTotalTime(character, attach);
  const int stage = LoadModel("stage.pmx");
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
