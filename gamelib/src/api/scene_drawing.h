// What the headless and window views share when they draw an engine scene: the checks a scene
// must pass, putting its models' copies on the GPU, and submitting and flushing its models under
// its light and camera. Each view binds and clears its own target in between.
//
//   if (Status ready = PrepareScene(scene, copies, *renderer); !ready) return ready;
//   ...bind and clear the target...
//   DrawSceneModels(scene, view, copies, *renderer);
#pragma once

#include "api/gpu_model_copies.h"
#include "gamelib/engine.h"
#include "render/renderer.h"

namespace gamelib::engine {

// The model's copy on `renderer`, made now if need be; a failure names the model's file.
Status PrepareModel(const Model& model, GpuModelCopies& copies, Renderer& renderer);

// Fails, drawing nothing, for a light without a direction or with a colour that is not a number,
// a camera that looks nowhere, a model without an actor, or a model the renderer cannot take.
Status PrepareScene(const Scene& scene, GpuModelCopies& copies, Renderer& renderer);

// Submits the scene's models (PrepareScene passed) seen through `view` and flushes them; each
// actor's self-shadow key applies to this scene alone.
void DrawSceneModels(const Scene& scene, const ViewSetup& view, GpuModelCopies& copies,
                     Renderer& renderer);

}  // namespace gamelib::engine
