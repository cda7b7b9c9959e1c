// What model-info poses: a model loaded as the viewer loads it, as an actor playing the motion
// asked for (or none: the rest pose).
#pragma once

#include <optional>
#include <string>

#include "gamelib/engine.h"

namespace gamelib::tools {

struct PoseSource {
  std::optional<engine::Model> model;
  std::optional<engine::Actor> actor;
  std::string motionFile;  // empty with the rest pose
};

// `motionFile`: nullopt for the motion found beside the model (animation 0, the rest pose when
// there is none), "none" for the rest pose, otherwise a VMD file bound to the model by name.
// Physics is baked into the motion unless `physics` is off. Bakes run on `engine`. On failure
// `error` names the file and what is wrong with it.
bool LoadPoseSource(const engine::Engine& engine, const std::string& modelFile,
                    const std::optional<std::string>& motionFile, bool physics, PoseSource& out,
                    std::string& error);

}  // namespace gamelib::tools
