// Tiny skeletons and motions built in memory for the animation tests, and checks on poses.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>

#include "anim/model_animator.h"
#include "anim/motion_clip.h"
#include "core/text.h"
#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib::testing {

inline constexpr float kPi = 3.14159265358979f;

inline float Degrees(float d) { return d * kPi / 180.0f; }

// The axis may have any length but zero, which cannot be normalised.
inline glm::quat Turn(float degrees, glm::vec3 axis) {
  return glm::angleAxis(Degrees(degrees), glm::normalize(axis));
}

// Returns the new bone's index, for use as a later bone's parent. `position` is the bind position
// in model space, not an offset from the parent; -1 makes a root.
inline int32_t PushBone(ModelData& model, const std::string& name, glm::vec3 position,
                        int32_t parent = -1, uint16_t flags = 0) {
  Bone bone;
  bone.name = name;
  bone.position = position;
  bone.parent = parent;
  bone.flags = static_cast<uint16_t>(flags | BoneFlag::Rotatable | BoneFlag::Translatable);
  model.bones.push_back(bone);
  return static_cast<int32_t>(model.bones.size() - 1);
}

// CP932 bytes of `name` cut at the VMD field width, as a reader would leave them.
inline std::string RawName(const std::string& name, size_t width = 15) {
  // The cut counts bytes, not characters, so it can split a two-byte character.
  std::string raw = Utf8ToCp932(name);
  if (raw.size() > width) raw.resize(width);
  return raw;
}

// Finds the track by its UTF-8 name or appends an empty one. The reference lasts only until the
// vector next grows.
template <typename Track>
Track& TrackNamed(std::vector<Track>& tracks, const std::string& name) {
  for (Track& t : tracks) {
    if (t.name == name) return t;
  }
  tracks.push_back(Track{});
  tracks.back().name = name;
  tracks.back().rawName = RawName(name);
  return tracks.back();
}

// Adds a key in frame order (replacing one at the same frame) and updates totalFrames.
inline BoneKey& PushBoneKey(MotionData& motion, const std::string& bone, uint32_t frame,
                            glm::vec3 translation = glm::vec3(0.0f),
                            glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
  BoneTrack& track = TrackNamed(motion.boneTracks, bone);
  BoneKey key;
  key.frame = frame;
  key.translation = translation;
  key.rotation = rotation;
  // Stops at the first key not earlier than `frame`: with keys at 0 and 10, frame 5 goes in front
  // of 10.
  auto at = track.keys.begin();
  while (at != track.keys.end() && at->frame < frame) ++at;
  if (at != track.keys.end() && at->frame == frame) {
    *at = key;
  } else {
    // insert may move the keys to new storage, so its result replaces `at`. The returned reference
    // is likewise good only until the next key is added to this track.
    at = track.keys.insert(at, key);
  }
  motion.totalFrames = std::max(motion.totalFrames, frame);
  return *at;
}

inline void PushMorphKey(MotionData& motion, const std::string& morph, uint32_t frame,
                         float weight) {
  MorphTrack& track = TrackNamed(motion.morphTracks, morph);
  auto at = track.keys.begin();
  while (at != track.keys.end() && at->frame < frame) ++at;
  // A key at an already used frame goes in before the existing one, and both stay.
  track.keys.insert(at, MorphKey{frame, weight});
  motion.totalFrames = std::max(motion.totalFrames, frame);
}

// An animator playing `motion` on `model` (slot 0).
struct Animated {
  // Works on its own copies of the model and motion, so later changes to the caller's objects do
  // not reach the animator.
  Animated(const ModelData& model, const MotionData& motion)
      : data(std::make_shared<ModelData>(model)), animator(data) {
    clip = BindMotion(*data, std::make_shared<MotionData>(motion));
    slot = animator.Attach(clip);
  }
  // Moves only this struct's slot; other attachments keep their own times.
  const Pose& At(float time) {
    animator.SetTime(slot, time);
    return animator.CurrentPose();
  }

  // Declared before `animator`, because members are initialised in this order and the animator is
  // built from it.
  std::shared_ptr<ModelData> data;
  ModelAnimator animator;
  std::shared_ptr<const MotionClip> clip;
  int slot = -1;
};

inline glm::vec3 PositionOf(const Pose& pose, int32_t bone) {
  // Column 3 of the global matrix holds the translation.
  return glm::vec3(pose.globals[static_cast<size_t>(bone)][3]);
}

inline glm::quat RotationOf(const Pose& pose, int32_t bone) {
  // Reads the upper 3x3 as a pure rotation, so it holds only for matrices without scale.
  return glm::quat_cast(glm::mat3(pose.globals[static_cast<size_t>(bone)]));
}

// Same rotation (q and -q are one rotation) to within `tolerance` in quaternion components.
inline ::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b,
                                               float tolerance = 1e-5f) {
  // The dot product is the cosine of half the angle between the rotations, and abs makes q and -q
  // agree. The default tolerance of 1e-5 therefore lets about half a degree pass.
  const float d = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
  if (1.0f - d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations differ: (" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs ("
         << b.w << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b,
                                       float tolerance = 1e-5f) {
  // Compares the straight-line distance, not each component. A NaN makes the comparison false and
  // so fails the check.
  if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", "
         << b.z << "), off by " << glm::length(a - b);
}

inline ::testing::AssertionResult Near(const glm::vec4& a, const glm::vec4& b,
                                       float tolerance = 1e-5f) {
  if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
         << b.y << ", " << b.z << ", " << b.w << ")";
}

}  // namespace gamelib::testing
