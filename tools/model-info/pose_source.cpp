#include "pose_source.h"

#include <filesystem>

namespace gamelib::tools {

bool LoadPoseSource(const engine::Engine& engine, const std::string& modelFile,
                    const std::optional<std::string>& motionFile, bool physics, PoseSource& out,
                    std::string& error) {
  out = PoseSource{};
  // Read first so that a bad motion fails before the model's slower load.
  const bool explicitMotion = motionFile && *motionFile != "none";
  std::optional<engine::Motion> motion;
  if (explicitMotion) {
    engine::Result<engine::Motion> read = engine::Motion::Load(engine::PathFromUtf8(*motionFile));
    if (!read) {
      error = read.Error();
      return false;
    }
    motion = *read;
  }

  // As the viewer finds it: relative to the current folder.
  engine::Result<engine::Model> model =
      engine::Model::Load(std::filesystem::absolute(engine::PathFromUtf8(modelFile)));
  if (!model) {
    error = modelFile + ": the model cannot be loaded";
    return false;
  }
  out.model = *model;
  out.actor.emplace(engine, *model);

  if (!explicitMotion) {
    if (motionFile || model->MotionsBeside() == 0) return true;  // the rest pose
    engine::Result<engine::Motion> beside = model->MotionBeside(0);
    if (!beside) {
      error = beside.Error();
      return false;
    }
    motion = *beside;
  }
  out.motionFile = engine::Utf8FromPath(motion->Summary().file);
  const engine::Status attached = out.actor->Attach(*motion, {.physics = physics});
  if (!attached) error = attached.Error();
  return attached.Ok();
}

}  // namespace gamelib::tools
