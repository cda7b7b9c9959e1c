// Loading a model instance: the model, its textures and the motions beside it, read by the one
// model loader (assets/model_loader.h's LoadModelAsset), each motion bound to the model by name.
// Logs the motions and the tracks they name that the model lacks.
//
// Physics is baked only into what is played: BakedOwnClip bakes animation k of the model the
// first time it is attached (on a BakeScheduler's workers, ahead of the play head) and keeps it;
// the motions never attached are never baked.
#pragma once

#include <memory>

#include "api/model_instance.h"
#include "physics/bake_scheduler.h"

namespace gamelib {

// `path`: a narrow string in the library's code page, relative to the current directory.
// nullptr when the model cannot be loaded. No GPU upload happens here, and no motion is baked.
// Without `keepTexturePixels` the textures are decoded (and checked) but their pixels are not
// kept.
std::unique_ptr<ModelInstance> LoadModelInstance(const char* path, bool keepTexturePixels = true);

// Animation k of `instance` with its physics baked in, baked on first use; null when there is
// no animation k or its motion could not be read.
std::shared_ptr<const MotionClip> BakedOwnClip(ModelInstance& instance, size_t k,
                                               BakeScheduler* bakes);

// `bound` (a motion bound to `model`) with the model's rigid-body physics baked in (baking on
// `bakes` when given, else here on the calling thread), or `bound` itself when the model has
// none or the bake fails (logged).
std::shared_ptr<const MotionClip> WithBakedPhysics(const std::shared_ptr<const ModelData>& model,
                                                   std::shared_ptr<const MotionClip> bound,
                                                   BakeScheduler* bakes = nullptr);
// Until the clip's first frame is baked (or its bake failed); at once without physics.
void WaitForFirstFrame(const MotionClip& clip);

}  // namespace gamelib
