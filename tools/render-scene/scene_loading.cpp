#include "scene_loading.h"

#include <chrono>
#include <future>
#include <thread>

namespace render_scene {
namespace fs = std::filesystem;
namespace engine = gamelib::engine;
namespace {

// Where the viewer finds its scene, relative to the folder it runs in.
constexpr const char* kCharacterPath = "那珂ver1.01/那珂ver1.0.1.pmd";
constexpr const char* kStagePath = "かぼちゃステージ/カボチャステージ(空セット）.pmx";

// The character playing its motion: the explicit one (read before the model, which is slower),
// else the one beside the model.
bool LoadCharacter(const fs::path& file, const std::optional<fs::path>& motionFile,
                   const engine::Engine& engine, Scene& scene, std::string& error) {
  std::optional<engine::Motion> motion;
  if (motionFile) {
    engine::Result<engine::Motion> read = engine::Motion::Load(*motionFile);
    if (!read) {
      error = read.Error();
      return false;
    }
    motion = *read;
  }
  const engine::Result<engine::Model> model = engine::Model::Load(file);
  if (!model) {
    error = model.Error();
    return false;
  }
  if (!motion && model->MotionsBeside() > 0) {
    engine::Result<engine::Motion> beside = model->MotionBeside(0);
    if (!beside) {
      error = beside.Error();
      return false;
    }
    motion = *beside;
  }
  scene.character.emplace(engine, *model);
  if (!motion) return true;
  scene.motionFile = motion->Summary().file;
  const engine::Status attached = scene.character->Attach(*motion);
  if (!attached) error = attached.Error();
  return attached.Ok();
}

bool LoadCamera(const fs::path& file, Scene& scene, std::string& error) {
  engine::Result<engine::Motion> motion = engine::Motion::Load(file);
  if (!motion) {
    error = motion.Error();
    return false;
  }
  if (!motion->HasCamera()) {
    error = file.string() + ": has no camera keys";
    return false;
  }
  scene.cameraFrames = motion->LastCameraFrame();
  scene.camera = *motion;
  return true;
}

}  // namespace

bool LoadScene(const RenderOptions& options, const engine::Engine& engine, Scene& scene,
               std::string& error) {
  // Each file is checked before a slower one is loaded: the camera, then the models.
  if (options.camera && !LoadCamera(*options.camera, scene, error)) return false;
  const fs::path stageFile =
      options.stage ? *options.stage : options.folder / engine::PathFromUtf8(kStagePath);
  const fs::path characterFile = options.character
                                     ? *options.character
                                     : options.folder / engine::PathFromUtf8(kCharacterPath);

  std::future<engine::Result<engine::Model>> stage =
      std::async(std::launch::async, [&] { return engine::Model::Load(stageFile); });
  const bool characterLoaded = LoadCharacter(characterFile, options.motion, engine, scene, error);
  const engine::Result<engine::Model> stageModel = stage.get();
  if (stageModel) scene.stage.emplace(engine, *stageModel);
  if (characterLoaded && !stageModel) error = stageModel.Error();
  return characterLoaded && stageModel;
}

BakeEnd WaitForBake(const Scene& scene, const std::function<bool()>& interrupted) {
  // The bake cannot wake a signal handler's flag, so this looks again now and then.
  constexpr std::chrono::milliseconds kLookAgain{10};
  for (;;) {
    switch (scene.character->Bake().state) {
      case engine::BakeState::None:
      case engine::BakeState::Finished:
        return BakeEnd::Finished;
      case engine::BakeState::Diverged:
        return BakeEnd::Diverged;
      case engine::BakeState::Running:
        break;
    }
    if (interrupted()) return BakeEnd::Interrupted;
    std::this_thread::sleep_for(kLookAgain);
  }
}

bool BakeDiverged(const Scene& scene) {
  return scene.character->Bake().state == engine::BakeState::Diverged;
}

void DropPhysics(Scene& scene) { scene.character->DropPhysics(); }

}  // namespace render_scene
