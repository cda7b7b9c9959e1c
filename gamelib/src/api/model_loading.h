// Loading a model instance: the file and the motions beside it, then in parallel its textures
// (one thread) and each motion bound to it with its physics baked in. Logs the load: path,
// counts, time taken, missing textures, or why it failed.
//
// With a BakeScheduler the bakes run ahead of the play head: the load returns as soon as they
// are started, WaitForFirstFrames waits until frame 0 of every motion is baked, and a pose asked
// for a later time waits for that frame. Without one, every bake is finished before the load
// returns (on worker threads). The poses are the same.
#pragma once

#include <memory>

#include "api/model_instance.h"
#include "physics/bake_scheduler.h"

namespace gamelib {

// `path`: a narrow string in the library's code page, relative to the current directory.
// nullptr when the model cannot be loaded. No GPU upload happens here. Without
// `keepTexturePixels` the textures are decoded (and checked) but their pixels are not kept.
std::unique_ptr<ModelInstance> LoadModelInstance(const char* path, BakeScheduler* bakes = nullptr,
                                                 bool keepTexturePixels = true);
// Until the first frame of every motion of the model is baked (or its bake failed).
void WaitForFirstFrames(const ModelInstance& instance);

// `bound` (a motion bound to `model`) with the model's rigid-body physics baked in (baking on
// `bakes` when given), or `bound` itself when the model has none or the bake fails (logged).
std::shared_ptr<const MotionClip> WithBakedPhysics(const std::shared_ptr<const ModelData>& model,
                                                   std::shared_ptr<const MotionClip> bound,
                                                   BakeScheduler* bakes = nullptr);

}  // namespace gamelib
