// Fuzzes the animator with whatever model the readers accept, repaired as the loader repairs it:
// a motion that keys every bone and morph (rotation, translation, weight) and switches every IK
// solver off and on is bound to the model and posed at a handful of times, forwards, backwards,
// past the end and at NaN, alone and blended with a second attachment. When every number in the
// model is finite and of a sane size, every number in the pose must be finite too; libFuzzer's
// -timeout catches poses that take too long.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "anim/model_animator.h"
#include "anim/motion_clip.h"
#include "core/text.h"
#include "formats/model_repair.h"
#include "formats/readers.h"
#include "model_checks.h"

namespace {

using gamelib::fuzz::Require;

// Largest magnitude of a model value (position, offset, limit) under which the pose must stay
// finite; ratios that are applied again and again down a chain must stay within +-1.
constexpr float kSaneMagnitude = 1e3f;
constexpr float kSaneRatio = 1.0f;

bool Sane(float v, float bound = kSaneMagnitude) {
  return std::isfinite(v) && std::abs(v) <= bound;
}
template <int N, typename T>
bool Sane(const glm::vec<N, T>& v, float bound = kSaneMagnitude) {
  for (int i = 0; i < N; ++i) {
    if (!Sane(v[i], bound)) return false;
  }
  return true;
}
bool Sane(const glm::quat& q) { return Sane(glm::vec4(q.x, q.y, q.z, q.w)); }

bool SaneMaterialOffset(const gamelib::MaterialMorphOffset& o) {
  return Sane(o.diffuse) && Sane(o.specular) && Sane(o.specularPower) && Sane(o.ambient) &&
         Sane(o.edgeColor) && Sane(o.edgeSize) && Sane(o.textureTint) && Sane(o.sphereTint) &&
         Sane(o.toonTint);
}

// Whether every value the animator reads from the model is finite and of a sane size.
bool ModelIsSane(const gamelib::ModelData& m) {
  for (const gamelib::Material& mat : m.materials) {
    if (!Sane(mat.diffuse) || !Sane(mat.specular) || !Sane(mat.specularPower) ||
        !Sane(mat.ambient) || !Sane(mat.edgeColor) || !Sane(mat.edgeSize)) {
      return false;
    }
  }
  for (const gamelib::Bone& b : m.bones) {
    if (!Sane(b.position) || !Sane(b.tailOffset) || !Sane(b.inheritRatio, kSaneRatio) ||
        !Sane(b.fixedAxis) || !Sane(b.localAxisX) || !Sane(b.localAxisZ) || !Sane(b.ikLimitAngle)) {
      return false;
    }
    for (const gamelib::IkLink& l : b.ikLinks) {
      if (!Sane(l.lowerLimit) || !Sane(l.upperLimit)) return false;
    }
  }
  for (const gamelib::Morph& morph : m.morphs) {
    for (const auto& o : morph.vertexOffsets) {
      if (!Sane(o.offset)) return false;
    }
    for (const auto& o : morph.uvOffsets) {
      if (!Sane(o.offset)) return false;
    }
    for (const auto& o : morph.boneOffsets) {
      if (!Sane(o.translation) || !Sane(o.rotation)) return false;
    }
    for (const auto& o : morph.materialOffsets) {
      if (!SaneMaterialOffset(o)) return false;
    }
    for (const auto& o : morph.groupOffsets) {
      if (!Sane(o.ratio, kSaneRatio)) return false;
    }
  }
  return true;
}

bool PoseIsFinite(const gamelib::Pose& pose) {
  const float huge = std::numeric_limits<float>::max();
  for (const glm::mat4& g : pose.globals) {
    for (int c = 0; c < 4; ++c) {
      if (!Sane(g[c], huge)) return false;
    }
  }
  for (const glm::mat4& s : pose.skinning) {
    for (int c = 0; c < 4; ++c) {
      if (!Sane(s[c], huge)) return false;
    }
  }
  for (float w : pose.morphWeights) {
    if (!Sane(w, huge)) return false;
  }
  for (const auto* deltas : {&pose.positionDeltas, &pose.uvDeltas, &pose.additionalUvDeltas}) {
    for (const glm::vec4& d : *deltas) {
      if (!Sane(d, huge)) return false;
    }
  }
  for (const gamelib::MaterialState& s : pose.materials) {
    if (!Sane(s.diffuse, huge) || !Sane(s.specular, huge) || !Sane(s.specularPower, huge) ||
        !Sane(s.ambient, huge) || !Sane(s.edgeColor, huge) || !Sane(s.edgeSize, huge) ||
        !Sane(s.textureMul, huge) || !Sane(s.textureAdd, huge) || !Sane(s.sphereMul, huge) ||
        !Sane(s.sphereAdd, huge) || !Sane(s.toonMul, huge) || !Sane(s.toonAdd, huge)) {
      return false;
    }
  }
  return true;
}

// Small deterministic numbers drawn from the input, so each model gets its own motion.
class Numbers {
 public:
  Numbers(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; i += 1 + size / 64) state_ = state_ * 31 + data[i];
  }
  // Uniform in [lo, hi].
  float Between(float lo, float hi) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const auto unit = static_cast<float>(state_ >> 40) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * unit;
  }

 private:
  uint64_t state_ = 1469598103934665603ull;
};

// The name a motion would carry for `name`: CP932 bytes cut to the VMD field width.
std::string RawName(const std::string& name, size_t width) {
  std::string raw = gamelib::Utf8ToCp932(name);
  if (raw.size() > width) raw.resize(width);
  return raw;
}

constexpr uint32_t kKeyFrames[] = {0, 10, 30};
constexpr uint32_t kLastFrame = 30;

std::shared_ptr<gamelib::MotionData> MotionFor(const gamelib::ModelData& model, Numbers& numbers) {
  auto motion = std::make_shared<gamelib::MotionData>();
  for (const gamelib::Bone& bone : model.bones) {
    gamelib::BoneTrack track{bone.name, RawName(bone.name, 15), {}};
    for (uint32_t frame : kKeyFrames) {
      gamelib::BoneKey key;
      key.frame = frame;
      key.translation = {numbers.Between(-2, 2), numbers.Between(-2, 2), numbers.Between(-2, 2)};
      const glm::vec3 axis(numbers.Between(-1, 1), numbers.Between(-1, 1), numbers.Between(-1, 1));
      key.rotation = glm::length(axis) > 1e-3f
                         ? glm::angleAxis(numbers.Between(-3.2f, 3.2f), glm::normalize(axis))
                         : glm::quat(1, 0, 0, 0);
      track.keys.push_back(key);
    }
    motion->boneTracks.push_back(std::move(track));
    motion->boneKeyCount += 3;
  }
  for (const gamelib::Morph& morph : model.morphs) {
    gamelib::MorphTrack track{morph.name, RawName(morph.name, 15), {}};
    for (uint32_t frame : kKeyFrames) track.keys.push_back({frame, numbers.Between(-0.5f, 1.5f)});
    motion->morphTracks.push_back(std::move(track));
    motion->morphKeyCount += 3;
  }
  bool enabled = true;
  for (uint32_t frame : kKeyFrames) {
    gamelib::PropertyKey key;
    key.frame = frame;
    for (const gamelib::Bone& bone : model.bones) {
      if (bone.flags & gamelib::BoneFlag::Ik) {
        key.ik.push_back({bone.name, RawName(bone.name, 20), enabled});
      }
    }
    motion->propertyKeys.push_back(std::move(key));
    enabled = !enabled;
  }
  motion->totalFrames = kLastFrame;
  return motion;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto model = std::make_shared<gamelib::ModelData>();
  gamelib::ReadError error;
  if (!gamelib::ReadModel({data, size}, *model, error)) return 0;
  gamelib::RepairNonFiniteValues(*model);  // as the loader does
  Numbers numbers(data, size);
  const auto clip = gamelib::BindMotion(*model, MotionFor(*model, numbers));
  const bool mustBeFinite = ModelIsSane(*model);

  gamelib::ModelAnimator animator(model);
  const int first = animator.Attach(clip);
  Require(first >= 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const auto poseAt = [&](int slot, float time) {
    animator.SetTime(slot, time);
    const gamelib::Pose& pose = animator.CurrentPose();
    if (mustBeFinite && !PoseIsFinite(pose)) __builtin_trap();
  };
  for (float time : {0.0f, 4.5f, 10.0f, 17.25f, 100.0f, nan, 29.9f, 2.0f}) poseAt(first, time);

  // Blended with a second attachment of the same clip at another time and weight.
  const int second = animator.Attach(clip);
  Require(second >= 0);
  animator.SetWeight(second, numbers.Between(0.1f, 2.0f));
  animator.SetTime(first, 12.0f);
  for (float time : {25.0f, 3.0f}) poseAt(second, time);
  return 0;
}
