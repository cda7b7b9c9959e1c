// Fuzzes the physics with whatever model the readers accept, repaired and checked as the loader
// does: a fixed motion (every bone swung a little over ten frames) is bound to the model and its
// physics baked on this thread. Bullet trusts its input, so a body or joint the checks let
// through must not crash it or run away with memory; libFuzzer's -timeout catches bakes that take
// too long. A bake that diverges is a result like any other.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "anim/motion_clip.h"
#include "core/log.h"
#include "core/text.h"
#include "formats/model_repair.h"
#include "formats/readers.h"
#include "model_checks.h"
#include "physics/physics_bake.h"

namespace {

constexpr uint32_t kLastFrame = 10;

std::shared_ptr<gamelib::MotionData> SwingEveryBone(const gamelib::ModelData& model) {
  auto motion = std::make_shared<gamelib::MotionData>();
  for (const gamelib::Bone& bone : model.bones) {
    std::string raw = gamelib::Utf8ToCp932(bone.name);  // as a motion file would name it
    if (raw.size() > 15) raw.resize(15);
    gamelib::BoneTrack track{bone.name, raw, {}};
    gamelib::BoneKey still;
    gamelib::BoneKey swung;
    swung.frame = kLastFrame;
    swung.translation = {0.0f, 0.5f, 0.0f};
    swung.rotation = glm::angleAxis(0.5f, glm::vec3(0.0f, 0.0f, 1.0f));
    track.keys = {still, swung};
    motion->boneTracks.push_back(std::move(track));
    motion->boneKeyCount += 2;
  }
  motion->totalFrames = kLastFrame;
  return motion;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (gamelib::SetLogToStderr(false), true);
  (void)quiet;
  auto model = std::make_shared<gamelib::ModelData>();
  gamelib::ReadError error;
  if (!gamelib::ReadModel({data, size}, *model, error)) return 0;
  gamelib::RepairNonFiniteValues(*model);  // as the loader does
  const auto clip = gamelib::BindMotion(*model, SwingEveryBone(*model));
  gamelib::fuzz::Require(clip != nullptr);
  std::string failure;
  gamelib::BakePhysics(model, clip, failure);
  return 0;
}
