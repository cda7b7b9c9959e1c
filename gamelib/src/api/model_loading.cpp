/*
 * Turns a model path into a ModelInstance and adds physics to its motions on demand.
 * LoadModelInstance binds each motion without physics; BakedOwnClip later bakes one through
 * WithBakedPhysics and caches the result in the instance. With a scheduler the clip comes back
 * while its bake may still be running, so WaitForFirstFrame is there for callers that need frame
 * 0. A failed bake costs only the physics: the bound motion is played instead.
 */
#include "api/model_loading.h"

#include <new>
#include <string>

#include "assets/model_loader.h"
#include "core/log.h"
#include "os/os.h"
#include "physics/physics_bake.h"

namespace gamelib {
namespace {

void LogMotions(const ModelInstance& instance) {
  for (size_t k = 0; k < instance.asset->motionFiles.size(); ++k) {
    LogLine("  motion " + std::to_string(k) + ": " + instance.asset->motionFiles[k].string());
    // Null for a motion that was not read or not bound; its file is still listed above. Indexing
    // by k relies on motionFiles being no longer than the motions ownClips was sized from.
    const MotionClip* clip = instance.ownClips[k].get();
    if (clip == nullptr || clip->unmatchedTracks.empty()) continue;
    std::string names;
    for (const std::string& name : clip->unmatchedTracks)
      names += (names.empty() ? "" : ", ") + name;
    LogLine("  motion " + std::to_string(k) + " has tracks the model lacks (ignored): " + names);
  }
}

// The body of WithBakedPhysics; may throw std::bad_alloc.
std::shared_ptr<const MotionClip> BakedInto(const std::shared_ptr<const ModelData>& model,
                                            const std::shared_ptr<const MotionClip>& bound,
                                            BakeScheduler* bakes) {
  std::string failure;
  std::unique_ptr<PhysicsBake> bake = PhysicsBake::Prepare(model, bound, failure);
  if (!bake) {
    // An empty reason means there is nothing to simulate (every body follows its bone).
    if (!failure.empty()) LogLine("physics not baked into a motion: " + failure);
    return bound;
  }
  std::shared_ptr<const BakedPhysics> physics;
  // A submitted bake hands back its record at once, to be filled as the work proceeds. Without a
  // scheduler the bake runs here, and only a finished one gives a record.
  if (bakes != nullptr) {
    physics = bakes->Submit(std::move(bake));
  } else if (bake->Run([] { return true; }) == PhysicsBake::Outcome::Finished) {
    physics = bake->Record();
  } else {
    return bound;  // the divergence is logged
  }
  // The bound clip is const and shared with ownClips, which must stay free of physics, so the
  // record goes into a copy.
  auto clip = std::make_shared<MotionClip>(*bound);
  clip->physics = std::move(physics);
  return clip;
}

}  // namespace

std::shared_ptr<const MotionClip> WithBakedPhysics(const std::shared_ptr<const ModelData>& model,
                                                   std::shared_ptr<const MotionClip> bound,
                                                   BakeScheduler* bakes) {
  // A null motion comes back as null, and a model without rigid bodies skips the bake with nothing
  // logged.
  if (!bound || model->rigidBodies.empty()) return bound;
  try {
    return BakedInto(model, bound, bakes);
  } catch (const std::bad_alloc&) {
    LogLine("physics not baked into a motion: out of memory");
    return bound;
  }
}

void WaitForFirstFrame(const MotionClip& clip) {
  if (clip.physics) clip.physics->progress.WaitFor(0);
}

std::shared_ptr<const MotionClip> BakedOwnClip(ModelInstance& instance, size_t k,
                                               BakeScheduler* bakes) {
  if (k >= instance.ownClips.size() || !instance.ownClips[k]) return nullptr;
  // A reference to the cache slot, so the assignment below is kept. After a failed bake the slot
  // holds the plain bound clip, which is not null, so the bake is not tried again.
  std::shared_ptr<const MotionClip>& baked = instance.bakedOwnClips[k];
  if (!baked) baked = WithBakedPhysics(instance.asset->model, instance.ownClips[k], bakes);
  return baked;
}

std::unique_ptr<ModelInstance> LoadModelInstance(const char* path, bool keepTexturePixels) {
  if (path == nullptr) {
    LogLine("model load failed: no path given");
    return nullptr;
  }
  auto asset = std::make_shared<ModelAsset>();
  std::string error;
  // A failure is logged where it is found, naming the file and why.
  if (!LoadModelAsset(NarrowPathToFileSystem(path, LibraryCodePage(0)), *asset, error,
                      keepTexturePixels)) {
    return nullptr;
  }
  auto instance = std::make_unique<ModelInstance>();
  // Both lists get one slot per motion, null at first, so that k names the same animation in each;
  // BakedOwnClip checks k against ownClips alone.
  instance->ownClips.resize(asset->motions.size());
  instance->bakedOwnClips.resize(asset->motions.size());
  for (size_t k = 0; k < asset->motions.size(); ++k) {
    if (!asset->motions[k]) continue;
    // Caught for each motion separately, so running out of memory here loses that animation and
    // not the whole model.
    try {
      instance->ownClips[k] = BindMotion(*asset->model, asset->motions[k]);
    } catch (const std::bad_alloc&) {
      LogLine("motion " + std::to_string(k) + " not bound: out of memory");
    }
  }
  instance->animator = std::make_unique<ModelAnimator>(asset->model);
  // Moved only now because the lines above still read asset; LogMotions needs it in place.
  instance->asset = std::move(asset);
  LogMotions(*instance);
  return instance;
}

}  // namespace gamelib
