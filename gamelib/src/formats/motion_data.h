// MotionData: the in-memory form of a VMD motion.
//
// Keys are grouped into tracks by target name; each track is sorted by frame with exactly one key
// per frame (of duplicates in the file the last one read wins). Names are kept twice: `name` as
// UTF-8 for people, `rawName` as the CP932 bytes up to the first NUL, which is what a model's
// names are matched against (VMD cuts names at 15 bytes, sometimes inside a character).
#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace gamelib {

// A cubic Bezier from (0,0) to (127,127) with control points (x1,y1) and (x2,y2) in 0..127.
struct BezierCurve {
  uint8_t x1 = 20, y1 = 20, x2 = 107, y2 = 107;
  bool operator==(const BezierCurve&) const = default;
};

struct BoneKey {
  uint32_t frame = 0;
  glm::vec3 translation{0.0f};  // relative to the bone's bind offset
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::array<BezierCurve, 4>
      curves{};             // X, Y, Z translation, rotation; used for the span ending here
  bool physicsOff = false;  // the editor's "physics off" marker
  bool operator==(const BoneKey&) const = default;
};

struct BoneTrack {
  std::string name;
  std::string rawName;
  std::vector<BoneKey> keys;
  bool operator==(const BoneTrack&) const = default;
};

struct MorphKey {
  uint32_t frame = 0;
  float weight = 0.0f;
  bool operator==(const MorphKey&) const = default;
};

struct MorphTrack {
  std::string name;
  std::string rawName;
  std::vector<MorphKey> keys;
  bool operator==(const MorphTrack&) const = default;
};

struct CameraKey {
  uint32_t frame = 0;
  float distance = -45.0f;
  glm::vec3 target{0.0f};
  glm::vec3 rotation{0.0f};
  std::array<BezierCurve, 6> curves{};  // X, Y, Z, rotation, distance, view angle
  uint32_t viewAngle = 30;              // degrees
  bool orthographic = false;
  bool operator==(const CameraKey&) const = default;
};

struct LightKey {
  uint32_t frame = 0;
  glm::vec3 color{154.0f / 255.0f};
  glm::vec3 direction{-0.5f, -1.0f, 0.5f};
  bool operator==(const LightKey&) const = default;
};

struct SelfShadowKey {
  uint32_t frame = 0;
  uint8_t mode = 0;
  float distance = 0.0f;
  bool operator==(const SelfShadowKey&) const = default;
};

struct IkSwitch {
  std::string name;
  std::string rawName;
  bool enabled = true;
  bool operator==(const IkSwitch&) const = default;
};

struct PropertyKey {
  uint32_t frame = 0;
  bool visible = true;
  std::vector<IkSwitch> ik;
  bool operator==(const PropertyKey&) const = default;
};

// Keys of one track dropped while reading because a value was NaN or infinite, or a rotation had
// no usable length.
struct DroppedKeys {
  std::string track;  // a bone or morph name (UTF-8), or "camera", "light", "self shadow"
  uint32_t count = 0;
  bool operator==(const DroppedKeys&) const = default;
};

struct MotionData {
  bool oldHeader = false;  // "Vocaloid Motion Data file" variant
  std::string modelName;
  std::vector<BoneTrack> boneTracks;
  std::vector<MorphTrack> morphTracks;
  std::vector<CameraKey> cameraKeys;  // sorted by frame
  std::vector<LightKey> lightKeys;
  std::vector<SelfShadowKey> selfShadowKeys;
  std::vector<PropertyKey> propertyKeys;
  // Key records as counted in the file, before duplicates were dropped.
  uint32_t boneKeyCount = 0;
  uint32_t morphKeyCount = 0;
  uint32_t totalFrames = 0;  // the largest key frame number of any section, of the keys kept
  std::vector<DroppedKeys> droppedKeys;  // in the order the tracks were first met
  bool operator==(const MotionData&) const = default;
};

}  // namespace gamelib
