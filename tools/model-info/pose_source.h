// What model-info poses: a model loaded as the viewer loads it, and the motion clip it plays.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "anim/motion_clip.h"
#include "api/model_instance.h"

namespace gamelib::tools {

struct PoseSource {
  std::unique_ptr<ModelInstance> instance;
  std::shared_ptr<const MotionClip> clip;  // null: the rest pose
  std::string motionFile;                  // empty with the rest pose
};

// `motionFile`: nullopt for the motion found beside the model (animation 0, the rest pose when
// there is none), "none" for the rest pose, otherwise a VMD file bound to the model by name with
// the model's physics baked in. Without `physics` the clip carries no physics (an explicit
// motion is then not baked at all). On failure `error` names the file and what is wrong with it.
bool LoadPoseSource(const std::string& modelFile, const std::optional<std::string>& motionFile,
                    bool physics, PoseSource& out, std::string& error);

}  // namespace gamelib::tools
