// Loading what render-scene draws: the stage, the characters each playing its motions together
// (physics baked in), the camera motion and the light motion, from a folder laid out like the
// viewer's or from explicit files. The physics bakes run ahead of the frames: they go on after
// the load, and a frame that needs a part not baked yet waits for it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gamelib/engine.h"
#include "render_options.h"

namespace render_scene {

struct Scene {
  std::optional<gamelib::engine::Actor> stage;     // in its rest pose; none when left out
  std::vector<gamelib::engine::Actor> characters;  // each playing its motions, if it has any
  std::optional<gamelib::engine::Motion> camera;   // none: the viewer's fixed camera
  uint32_t cameraFrames = 0;                       // the last camera key's frame
  std::optional<gamelib::engine::Motion> light;    // none: the default light
  gamelib::engine::Color background;
};

// Loads the stage and the characters on threads of their own; the bakes start on `engine`'s
// workers. False with `error` naming the file and what is wrong with it.
bool LoadScene(const RenderOptions& options, const gamelib::engine::Engine& engine, Scene& scene,
               std::string& error);

// The longest of the characters' motions and the camera motion, in motion frames.
double SceneFrames(const Scene& scene);

enum class BakeEnd { Finished, Diverged, Interrupted };
// Waits for the characters' bakes to end (at once without any). A bake that diverges gives no
// physics at all, so only then are frames drawn while it ran final. Gives up with Interrupted
// once `interrupted` says so.
BakeEnd WaitForBake(const Scene& scene, const std::function<bool()>& interrupted);
// Whether a bake has diverged already: the frames drawn so far are not final.
bool BakeDiverged(const Scene& scene);
// The motions as a diverged bake leaves them: without physics.
void DropPhysics(Scene& scene);

}  // namespace render_scene
