// Loading what render-scene draws: the stage, the character with its motion (physics baked in)
// and the camera motion, from a folder laid out like the viewer's or from explicit files.
// The physics bake runs ahead of the frames: it goes on after the load, and a frame that needs a
// part not baked yet waits for it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gamelib/engine.h"
#include "render_options.h"

namespace render_scene {

struct Scene {
  std::optional<gamelib::engine::Actor> stage;      // in its rest pose
  std::optional<gamelib::engine::Actor> character;  // playing its motion, if it has one
  std::filesystem::path motionFile;                 // empty: the character stands in its rest pose
  std::optional<gamelib::engine::Motion> camera;    // none: the viewer's fixed camera
  uint32_t cameraFrames = 0;                        // the last camera key's frame
};

// Loads the stage and the character on threads of their own; the character's bake starts on
// `engine`'s workers. False with `error` naming the file and what is wrong with it.
bool LoadScene(const RenderOptions& options, const gamelib::engine::Engine& engine, Scene& scene,
               std::string& error);

enum class BakeEnd { Finished, Diverged, Interrupted };
// Waits for the character's bake to end (at once without one). A bake that diverges gives no
// physics at all, so only then are frames drawn while it ran final. Gives up with Interrupted
// once `interrupted` says so.
BakeEnd WaitForBake(const Scene& scene, const std::function<bool()>& interrupted);
// Whether the bake has diverged already: the frames drawn so far are not final.
bool BakeDiverged(const Scene& scene);
// The motion as a diverged bake leaves it: without physics.
void DropPhysics(Scene& scene);

}  // namespace render_scene
