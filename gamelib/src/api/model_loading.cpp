#include "api/model_loading.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "assets/model_loader.h"
#include "core/log.h"
#include "os/os.h"
#include "physics/physics_bake.h"

namespace gamelib {
namespace {

// Runs work(0) .. work(count - 1) on up to one thread per core; inline if threads cannot start.
template <typename Work>
void RunOnWorkers(size_t count, const Work& work) {
  std::atomic<size_t> next{0};
  const auto drain = [&] {
    for (size_t i = next++; i < count; i = next++) work(i);
  };
  const size_t threads = std::min(count, UsableCores());
  std::vector<std::thread> workers;
  try {
    for (size_t t = 0; t < threads; ++t) workers.emplace_back(drain);
  } catch (const std::system_error&) {
    // Fewer workers than asked for; the calling thread helps below.
  }
  drain();
  for (std::thread& worker : workers) worker.join();
}

void LogLoad(const ModelInstance& instance, long long milliseconds) {
  const ModelData& model = *instance.asset->model;
  LogLine("loaded model " + instance.asset->file.string() + ": " +
          std::to_string(model.vertices.size()) + " vertices, " +
          std::to_string(model.indices.size() / 3) + " faces, " +
          std::to_string(model.materials.size()) + " materials, " +
          std::to_string(model.bones.size()) + " bones, " + std::to_string(model.morphs.size()) +
          " morphs, " + std::to_string(model.rigidBodies.size()) + " rigid bodies, " +
          std::to_string(std::count_if(instance.ownClips.begin(), instance.ownClips.end(),
                                       [](const auto& clip) { return clip != nullptr; })) +
          " motions, " + std::to_string(instance.asset->missingTextures.size()) +
          " missing textures, " + std::to_string(milliseconds) + " ms");
  for (size_t k = 0; k < instance.asset->motionFiles.size(); ++k) {
    LogLine("  motion " + std::to_string(k) + ": " + instance.asset->motionFiles[k].string());
    const MotionClip* clip = instance.ownClips[k].get();
    if (clip == nullptr || clip->unmatchedTracks.empty()) continue;
    std::string names;
    for (const std::string& name : clip->unmatchedTracks)
      names += (names.empty() ? "" : ", ") + name;
    LogLine("  motion " + std::to_string(k) + " has tracks the model lacks (ignored): " + names);
  }
}

}  // namespace

std::shared_ptr<const MotionClip> WithBakedPhysics(const std::shared_ptr<const ModelData>& model,
                                                   std::shared_ptr<const MotionClip> bound,
                                                   BakeScheduler* bakes) {
  if (!bound || model->rigidBodies.empty()) return bound;
  std::string failure;
  std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, bound, failure);
  if (!bake) {
    // An empty reason means there is nothing to simulate (every body follows its bone).
    if (!failure.empty()) LogLine("physics not baked into a motion: " + failure);
    return bound;
  }
  std::shared_ptr<const BakedPhysics> physics;
  if (bakes != nullptr) {
    physics = bakes->Submit(std::move(bake));
  } else if (bake->Run([] { return true; }) == PhysicsBake::Outcome::Finished) {
    physics = bake->Record();
  } else {
    return bound;  // the divergence is logged
  }
  auto clip = std::make_shared<MotionClip>(*bound);
  clip->physics = std::move(physics);
  return clip;
}

void WaitForFirstFrames(const ModelInstance& instance) {
  for (const std::shared_ptr<const MotionClip>& clip : instance.ownClips)
    if (clip && clip->physics) clip->physics->progress.WaitFor(0);
}

std::unique_ptr<ModelInstance> LoadModelInstance(const char* path, BakeScheduler* bakes) {
  const auto start = std::chrono::steady_clock::now();
  if (path == nullptr) {
    LogLine("model load failed: no path given");
    return nullptr;
  }
  const std::filesystem::path file = NarrowPathToFileSystem(path, LibraryCodePage(0));
  auto asset = std::make_shared<ModelAsset>();
  std::string error;
  // A failure is logged where it is found, naming the file and why.
  if (!ReadModelAndMotions(file, *asset, error)) return nullptr;

  // Textures decode on one thread while the motions are bound and baked on workers; the workers
  // touch only their own copies of the model and motion pointers.
  const std::shared_ptr<const ModelData> model = asset->model;
  const std::vector<std::shared_ptr<const MotionData>> motions = asset->motions;
  auto instance = std::make_unique<ModelInstance>();
  instance->ownClips.resize(motions.size());
  const auto bindMotion = [&](size_t k) {
    if (motions[k])
      instance->ownClips[k] = WithBakedPhysics(model, BindMotion(*model, motions[k]), bakes);
  };
  std::thread textures;
  try {
    textures = std::thread([&asset] { DecodeTextures(*asset); });
  } catch (const std::system_error&) {
    DecodeTextures(*asset);
  }
  if (bakes != nullptr) {
    for (size_t k = 0; k < motions.size(); ++k) bindMotion(k);
  } else {
    RunOnWorkers(motions.size(), bindMotion);
  }
  if (textures.joinable()) textures.join();

  instance->asset = asset;
  instance->animator = std::make_unique<ModelAnimator>(model);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  LogLoad(*instance, static_cast<long long>(elapsed.count()));
  return instance;
}

}  // namespace gamelib
