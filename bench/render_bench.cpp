// A frame of the viewer's scene drawn headless at 640 x 480: Gene_light (outlines on) on the
// tatami room, both at rest, the character's pose changing every frame (bones, morph deltas and
// materials uploaded each time). Needs GAMELIB_MODELS; a model with a texture missing or white
// gives no figure.
//
// Each benchmark runs with everything on ("all") and with one feature off at a time, or with
// all of them off ("none"), so a feature's cost is the difference to "all" in the same run.
//
//   RendererCpu    CPU time of the calling thread inside Submit and Flush for both models (waits
//                  excluded). With Mesa's software renderer this includes its vertex processing,
//                  which runs inside the draw calls; run with mesa_glthread=true to move Mesa's
//                  work to a thread of its own, leaving the renderer, call marshalling and copies.
//   WholeFrame     clear, draw both, finish the picture (edge smoothing), glFinish: the picture
//                  finished by the software renderer.
//                  all_threads_cpu_ms is the CPU time of every thread (the renderer's threads
//                  included) per frame: the work done, which a busy machine disturbs less than
//                  the wall time.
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
#include "fixtures/decoded_textures.h"
#include "render/renderer.h"
#include "targets/headless_target.h"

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
  if (!LoadModelAsset(file, model.asset, error) || !bench::AllTexturesDecoded(model.asset)) {
    return false;
  }
  model.layout = BuildMorphLayout(*model.asset.model);
  model.pose = MakeRestPose(*model.asset.model, model.layout);
  model.gpu = scene.renderer->Upload(model.asset, model.layout);
  return model.gpu != nullptr;
}

void DrawScene(Scene& scene) {
  ++scene.character.pose.revision;
  scene.renderer->Submit(*scene.stage.gpu, scene.stage.pose, glm::mat4(1.0f), scene.view);
  scene.renderer->Submit(*scene.character.gpu, scene.character.pose, glm::mat4(1.0f), scene.view);
  scene.renderer->Flush();
  scene.target->SetDepthChanges(scene.renderer->TakeDepthChanges());
}

// A whole frame, kept out of line so that an instruction counter can count it alone:
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*'
void Frame(Scene& scene) {
  scene.target->Clear(glm::vec4(0.0f, 0.0f, 0.25f, 1.0f));
  DrawScene(scene);
  scene.target->Finish();
  glFinish();
}
[[gnu::noinline]] void TimedFrame(Scene& scene) { Frame(scene); }

enum Variant : int64_t {
  kAll,
  kNoGroundShadow,
  kNoSelfShadow,
  kNoAntiAliasing,
  kNoCrispTextures,
  kNoSharedSkinning,
  kNoStillPicture,
  kNone
};
constexpr const char* kVariantNames[] = {"all",
                                         "no_ground_shadow",
                                         "no_self_shadow",
                                         "no_anti_aliasing",
                                         "no_crisp_textures",
                                         "no_shared_skinning",
                                         "no_still_picture",
                                         "none"};

RenderSettings SettingsOf(int64_t variant) {
  RenderSettings settings;
  const bool none = variant == kNone;
  settings.groundShadow = !none && variant != kNoGroundShadow;
  settings.selfShadow = !none && variant != kNoSelfShadow;
  settings.antiAliasing = !none && variant != kNoAntiAliasing;
  settings.crispTextures = !none && variant != kNoCrispTextures;
  settings.sharedSkinning = !none && variant != kNoSharedSkinning;
  settings.stillPicture = !none && variant != kNoStillPicture;
  return settings;
}

// The scene, or the reason there is none.
std::unique_ptr<Scene> MakeScene(const RenderSettings& settings, std::string& why) {
  const char* models = std::getenv("GAMELIB_MODELS");
  if (models == nullptr) {
    why = "GAMELIB_MODELS is not set";
    return nullptr;
  }
  SetLogToStderr(false);
  auto scene = std::make_unique<Scene>();
  scene->target = HeadlessTarget::Create(640, 480, ColorFormat::Rgba8, settings.antiAliasing);
  if (scene->target) scene->renderer = Renderer::Create(settings);
  if (!scene->renderer) {
    why = "no headless OpenGL";
    return nullptr;
  }
  const std::filesystem::path dir(models);
  if (!LoadInto(*scene, dir / "tatami_room/tatami_room.pmd", scene->stage) ||
      !LoadInto(*scene, dir / "gene_light/Gene_light.pmx", scene->character)) {
    why = "the models did not load completely: a model failed or a texture is missing or white";
    return nullptr;
  }
  scene->character.pose.morphsActive = true;
  scene->view.view = glm::lookAtLH(glm::vec3(0, 9, -22), glm::vec3(0, 10, 0), glm::vec3(0, 1, 0));
  scene->view.projection =
      glm::perspectiveLH_ZO(glm::radians(60.0f), 640.0f / 480.0f, 0.1f, 10000.0f);
  // The first frames compile the shaders' variants for the software renderer: not counted.
  for (int i = 0; i < 3; ++i) Frame(*scene);
  return scene;
}

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

void RendererCpu(benchmark::State& state) {
  std::string why;
  state.SetLabel(kVariantNames[state.range(0)]);
  const std::unique_ptr<Scene> scene = MakeScene(SettingsOf(state.range(0)), why);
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
BENCHMARK(RendererCpu)->DenseRange(kAll, kNone)->UseManualTime()->Unit(benchmark::kMicrosecond);

void WholeFrame(benchmark::State& state) {
  std::string why;
  state.SetLabel(kVariantNames[state.range(0)]);
  const std::unique_ptr<Scene> scene = MakeScene(SettingsOf(state.range(0)), why);
  if (!scene) {
    state.SkipWithError(why.c_str());
    return;
  }
  const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) TimedFrame(*scene);
  state.counters["all_threads_cpu_ms"] = benchmark::Counter(
      (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) * 1e3 / double(state.iterations()));
}
BENCHMARK(WholeFrame)->DenseRange(kAll, kNone)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
