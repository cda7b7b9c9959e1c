// A frame of the viewer's scene drawn headless at 640 x 480: Gene_light (outlines on) on the
// tatami room, both at rest, the character's pose changing every frame (bones, morph deltas and
// materials uploaded each time). Needs GAMELIB_MODELS.
//
//   RendererCpu    CPU time of the calling thread inside Renderer::Draw for both models (waits
//                  excluded). With Mesa's software renderer this includes its vertex processing,
//                  which runs inside the draw calls; run with mesa_glthread=true to move Mesa's
//                  work to a thread of its own, leaving the renderer, call marshalling and copies.
//   WholeFrame     clear, draw both, glFinish: the picture finished by the software renderer.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <optional>
#include <string>

#include "assets/model_loader.h"
#include "core/log.h"
#include "render/headless_target.h"
#include "render/renderer.h"

namespace {

using namespace gamelib;

struct SceneModel {
  ModelAsset asset{};
  MorphLayout layout;
  Pose pose;
  std::unique_ptr<GpuModel> gpu;
};

struct Scene {
  std::unique_ptr<HeadlessTarget> target;
  std::unique_ptr<Renderer> renderer;
  SceneModel stage;
  SceneModel character;
  ViewSetup view;
};

bool LoadInto(Scene& scene, const std::filesystem::path& file, SceneModel& model) {
  std::string error;
  if (!LoadModelAsset(file, model.asset, error)) return false;
  model.layout = BuildMorphLayout(*model.asset.model);
  model.pose = MakeRestPose(*model.asset.model, model.layout);
  model.gpu = scene.renderer->Upload(model.asset, model.layout);
  return model.gpu != nullptr;
}

// The scene, or the reason there is none.
std::unique_ptr<Scene> MakeScene(std::string& why) {
  const char* models = std::getenv("GAMELIB_MODELS");
  if (models == nullptr) {
    why = "GAMELIB_MODELS is not set";
    return nullptr;
  }
  SetLogToStderr(false);
  auto scene = std::make_unique<Scene>();
  scene->target = HeadlessTarget::Create(640, 480);
  if (scene->target) scene->renderer = Renderer::Create();
  if (!scene->renderer) {
    why = "no headless OpenGL";
    return nullptr;
  }
  const std::filesystem::path dir(models);
  if (!LoadInto(*scene, dir / "tatami_room/tatami_room.pmd", scene->stage) ||
      !LoadInto(*scene, dir / "gene_light/Gene_light.pmx", scene->character)) {
    why = "cannot load the models";
    return nullptr;
  }
  scene->character.pose.morphsActive = true;
  scene->view.view = glm::lookAtLH(glm::vec3(0, 9, -22), glm::vec3(0, 10, 0), glm::vec3(0, 1, 0));
  scene->view.projection =
      glm::perspectiveLH_ZO(glm::radians(60.0f), 640.0f / 480.0f, 0.1f, 10000.0f);
  return scene;
}

void DrawScene(Scene& scene) {
  ++scene.character.pose.revision;
  scene.renderer->Draw(*scene.stage.gpu, scene.stage.pose, glm::mat4(1.0f), scene.view);
  scene.renderer->Draw(*scene.character.gpu, scene.character.pose, glm::mat4(1.0f), scene.view);
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void RendererCpu(benchmark::State& state) {
  std::string why;
  const std::unique_ptr<Scene> scene = MakeScene(why);
  if (!scene) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    scene->target->Clear(glm::vec4(0.0f, 0.0f, 0.25f, 1.0f));
    const double start = ThreadCpuSeconds();
    DrawScene(*scene);
    state.SetIterationTime(ThreadCpuSeconds() - start);
    glFinish();
  }
}
BENCHMARK(RendererCpu)->UseManualTime()->Unit(benchmark::kMicrosecond);

void WholeFrame(benchmark::State& state) {
  std::string why;
  const std::unique_ptr<Scene> scene = MakeScene(why);
  if (!scene) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) {
    scene->target->Clear(glm::vec4(0.0f, 0.0f, 0.25f, 1.0f));
    DrawScene(*scene);
    glFinish();
  }
}
BENCHMARK(WholeFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
