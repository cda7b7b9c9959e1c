#include "pose_source.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "api/model_loading.h"
#include "assets/model_loader.h"
#include "core/log.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "formats/readers.h"

namespace gamelib::tools {
namespace {

std::shared_ptr<const MotionData> ReadMotion(const std::string& file, std::string& error) {
  std::string reason;
  std::shared_ptr<const MotionData> motion = ReadMotionFile(PathFromUtf8(file), reason);
  if (!motion) error = file + ": " + reason;
  return motion;
}

// A motion fits a model when at least one of its bone or morph tracks drives something in it.
bool Fits(const MotionClip& clip) {
  const auto bound = [](int32_t track) { return track >= 0; };
  return std::any_of(clip.boneTrackOfBone.begin(), clip.boneTrackOfBone.end(), bound) ||
         std::any_of(clip.morphTrackOfMorph.begin(), clip.morphTrackOfMorph.end(), bound);
}

std::string NoFitError(const std::string& motionFile, const std::string& modelFile,
                       const MotionData& motion) {
  return motionFile + ": does not fit " + modelFile + ": none of its " +
         std::to_string(motion.boneTracks.size()) + " bone and " +
         std::to_string(motion.morphTracks.size()) +
         " morph tracks names a bone or morph of the model";
}

// The loader logs this for the motions beside the model; an explicit one gets the same line.
void LogUnmatchedTracks(const std::string& motionFile, const MotionClip& clip) {
  std::string names;
  for (const std::string& name : clip.unmatchedTracks) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  LogLine("motion " + motionFile + " has tracks the model lacks (ignored): " + names);
}

}  // namespace

bool LoadPoseSource(const std::string& modelFile, const std::optional<std::string>& motionFile,
                    bool physics, PoseSource& out, std::string& error) {
  out = PoseSource{};
  // Read first so that a bad motion fails before the model's slower load.
  const bool explicitMotion = motionFile && *motionFile != "none";
  std::shared_ptr<const MotionData> motion;
  if (explicitMotion && !(motion = ReadMotion(*motionFile, error))) return false;

  // The loader takes a path in the library's code page, as the viewer gets it.
  const std::string narrowPath = Utf8ToCp932(modelFile);
  if (Cp932ToUtf8(narrowPath) != modelFile) {
    error = modelFile + ": the path cannot be written in code page 932";
    return false;
  }
  out.instance = LoadModelInstance(narrowPath.c_str());
  if (!out.instance) {
    error = modelFile + ": the model cannot be loaded";
    return false;
  }
  const std::shared_ptr<const ModelData>& model = out.instance->asset->model;

  if (explicitMotion) {
    std::shared_ptr<const MotionClip> bound = BindMotion(*model, motion);
    if (!Fits(*bound)) {
      error = NoFitError(*motionFile, modelFile, *motion);
      return false;
    }
    if (!bound->unmatchedTracks.empty()) LogUnmatchedTracks(*motionFile, *bound);
    out.clip = physics ? WithBakedPhysics(model, std::move(bound)) : std::move(bound);
    out.motionFile = *motionFile;
    return true;
  }
  if (motionFile || out.instance->asset->motionFiles.empty()) return true;  // the rest pose

  out.motionFile = out.instance->asset->motionFiles.front().string();
  out.clip = out.instance->ownClips.front();
  if (!out.clip) {
    error = out.motionFile + ": the motion beside the model cannot be read";
    return false;
  }
  if (!Fits(*out.clip)) {
    error = NoFitError(out.motionFile, modelFile, *out.clip->motion);
    return false;
  }
  if (!physics && out.clip->physics) {
    auto withoutPhysics = std::make_shared<MotionClip>(*out.clip);
    withoutPhysics->physics = nullptr;
    out.clip = std::move(withoutPhysics);
  }
  return true;
}

}  // namespace gamelib::tools
