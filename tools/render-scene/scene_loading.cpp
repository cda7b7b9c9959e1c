#include "scene_loading.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "api/model_loading.h"
#include "assets/model_loader.h"
#include "core/utf8_path.h"

namespace render_scene {
namespace fs = std::filesystem;
namespace {

// Where the viewer finds its scene, relative to the folder it runs in.
constexpr const char* kCharacterPath = "那珂ver1.01/那珂ver1.0.1.pmd";
constexpr const char* kStagePath = "かぼちゃステージ/カボチャステージ(空セット）.pmx";

std::shared_ptr<const gamelib::MotionData> ReadMotion(const fs::path& file, std::string& error) {
  std::string reason;
  std::shared_ptr<const gamelib::MotionData> motion = gamelib::ReadMotionFile(file, reason);
  if (!motion) error = file.string() + ": " + reason;
  return motion;
}

// A motion fits a model when at least one of its bone or morph tracks drives something in it.
bool Fits(const gamelib::MotionClip& clip) {
  const auto bound = [](int32_t track) { return track >= 0; };
  return std::any_of(clip.boneTrackOfBone.begin(), clip.boneTrackOfBone.end(), bound) ||
         std::any_of(clip.morphTrackOfMorph.begin(), clip.morphTrackOfMorph.end(), bound);
}

// The character, its motion bound and its bake started while its textures decode.
bool LoadCharacter(const fs::path& file, const std::optional<fs::path>& motionFile,
                   gamelib::BakeScheduler& bakes, Scene& scene, std::string& error) {
  std::shared_ptr<const gamelib::MotionData> motion;
  if (motionFile && !(motion = ReadMotion(*motionFile, error))) return false;
  gamelib::ModelAsset& asset = scene.character;
  if (!gamelib::ReadModelAndMotions(file, asset, error)) return false;
  if (!motionFile && !asset.motionFiles.empty()) {
    scene.motionFile = asset.motionFiles.front();
    if (!(motion = asset.motions.front())) {
      error = scene.motionFile.string() + ": the motion beside the model cannot be read";
      return false;
    }
  } else if (motionFile) {
    scene.motionFile = *motionFile;
  }
  if (!motion) {
    gamelib::DecodeTextures(asset);
    return true;
  }
  std::shared_ptr<const gamelib::MotionClip> bound = gamelib::BindMotion(*asset.model, motion);
  if (!Fits(*bound)) {
    error = scene.motionFile.string() + ": does not fit " + asset.file.string() +
            ": none of its tracks names a bone or morph of the model";
    return false;
  }
  std::future<std::shared_ptr<const gamelib::MotionClip>> baked =
      std::async(std::launch::async, [model = asset.model, clip = std::move(bound), &bakes] {
        return gamelib::WithBakedPhysics(model, clip, &bakes);
      });
  gamelib::DecodeTextures(asset);
  scene.clip = baked.get();
  return true;
}

bool LoadCamera(const fs::path& file, Scene& scene, std::string& error) {
  std::shared_ptr<const gamelib::MotionData> motion = ReadMotion(file, error);
  if (!motion) return false;
  if (motion->cameraKeys.empty()) {
    error = file.string() + ": has no camera keys";
    return false;
  }
  scene.cameraKeys = motion->cameraKeys;
  scene.cameraFrames = motion->cameraKeys.back().frame;
  return true;
}

}  // namespace

bool LoadScene(const RenderOptions& options, gamelib::BakeScheduler& bakes, Scene& scene,
               std::string& error) {
  // Each file is checked before a slower one is loaded: the camera, then the models.
  if (options.camera && !LoadCamera(*options.camera, scene, error)) return false;
  const fs::path stageFile =
      options.stage ? *options.stage : options.folder / gamelib::PathFromUtf8(kStagePath);
  const fs::path characterFile = options.character
                                     ? *options.character
                                     : options.folder / gamelib::PathFromUtf8(kCharacterPath);

  std::string stageError;
  std::future<bool> stage = std::async(std::launch::async, [&] {
    return gamelib::LoadModelAsset(stageFile, scene.stage, stageError);
  });
  const bool characterLoaded = LoadCharacter(characterFile, options.motion, bakes, scene, error);
  const bool stageLoaded = stage.get();
  if (characterLoaded && !stageLoaded) error = stageError;
  return characterLoaded && stageLoaded;
}

BakeEnd WaitForBake(const Scene& scene, const std::function<bool()>& interrupted) {
  const gamelib::BakedPhysics* physics = scene.clip ? scene.clip->physics.get() : nullptr;
  if (physics == nullptr) return BakeEnd::Finished;
  // The record cannot wake a signal handler's flag, so this looks again now and then.
  constexpr std::chrono::milliseconds kLookAgain{10};
  for (;;) {
    if (physics->progress.Stopped()) return BakeEnd::Diverged;
    if (physics->progress.Ready() == physics->sampleCount) return BakeEnd::Finished;
    if (interrupted()) return BakeEnd::Interrupted;
    std::this_thread::sleep_for(kLookAgain);
  }
}

bool BakeDiverged(const Scene& scene) {
  return scene.clip && scene.clip->physics && scene.clip->physics->progress.Stopped();
}

void DropPhysics(Scene& scene) {
  if (!scene.clip || !scene.clip->physics) return;
  auto clip = std::make_shared<gamelib::MotionClip>(*scene.clip);
  clip->physics = nullptr;
  scene.clip = std::move(clip);
}

}  // namespace render_scene
