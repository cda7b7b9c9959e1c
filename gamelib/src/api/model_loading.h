// Loading a model instance: the file and the motions beside it, then in parallel its textures
// (one thread) and each motion bound to it with its physics baked in (worker threads). Logs the
// load: path, counts, time taken, missing textures, or why it failed.
#pragma once

#include <memory>

#include "api/model_instance.h"

namespace gamelib {

// `path`: a narrow string in the library's code page, relative to the current directory.
// nullptr when the model cannot be loaded. No GPU upload happens here.
std::unique_ptr<ModelInstance> LoadModelInstance(const char* path);

// `bound` (a motion bound to `model`) with the model's rigid-body physics baked in, or `bound`
// itself when the model has none or the bake fails (logged).
std::shared_ptr<const MotionClip> WithBakedPhysics(const std::shared_ptr<const ModelData>& model,
                                                   std::shared_ptr<const MotionClip> bound);

}  // namespace gamelib
