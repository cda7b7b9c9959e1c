#include "dance_motion.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "core/text.h"

namespace gamelib::demo {
namespace {

constexpr uint32_t kBeat = 15;  // 120 beats per minute
constexpr uint32_t kBeats = kDanceFrames / kBeat;
// Every bone span eases out of one key and into the next.
constexpr BezierCurve kEase{40, 0, 87, 127};

glm::quat Turn(float xDegrees, float yDegrees, float zDegrees) {
  return glm::angleAxis(glm::radians(yDegrees), glm::vec3(0.0f, 1.0f, 0.0f)) *
         glm::angleAxis(glm::radians(xDegrees), glm::vec3(1.0f, 0.0f, 0.0f)) *
         glm::angleAxis(glm::radians(zDegrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// Motion names are matched against models as CP932 bytes.
std::string RawName(std::string_view name) { return Utf8ToCp932(name); }

class MotionBuilder {
 public:
  explicit MotionBuilder(MotionData& motion) : motion_(motion) {}

  void Bone(std::string_view name, uint32_t frame, glm::vec3 translation, glm::quat rotation) {
    BoneKey key;
    key.frame = frame;
    key.translation = translation;
    key.rotation = rotation;
    key.curves = {kEase, kEase, kEase, kEase};
    BoneTrackNamed(name).keys.push_back(key);
  }
  void Rotate(std::string_view name, uint32_t frame, glm::quat rotation) {
    Bone(name, frame, glm::vec3(0.0f), rotation);
  }
  void Morph(std::string_view name, uint32_t frame, float weight) {
    for (MorphTrack& track : motion_.morphTracks) {
      if (track.name == name) {
        track.keys.push_back({frame, weight});
        return;
      }
    }
    motion_.morphTracks.push_back({std::string(name), RawName(name), {{frame, weight}}});
  }

 private:
  BoneTrack& BoneTrackNamed(std::string_view name) {
    for (BoneTrack& track : motion_.boneTracks) {
      if (track.name == name) return track;
    }
    motion_.boneTracks.push_back({std::string(name), RawName(name), {}});
    return motion_.boneTracks.back();
  }

  MotionData& motion_;
};

// Both feet are down on every beat; the left foot is up at mid-beat of even beats, the right
// of odd ones.
void AddSteps(MotionBuilder& motion) {
  const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
  for (uint32_t beat = 0; beat <= kBeats; ++beat) {
    const uint32_t frame = beat * kBeat;
    motion.Bone("左足ＩＫ", frame, glm::vec3(0.0f), level);
    motion.Bone("右足ＩＫ", frame, glm::vec3(0.0f), level);
    if (beat == kBeats) break;
    const bool left = beat % 2 == 0;
    motion.Bone(left ? "左足ＩＫ" : "右足ＩＫ", frame + 7, {left ? 0.2f : -0.2f, 1.2f, -0.4f},
                Turn(-12.0f, 0.0f, 0.0f));
  }
  for (std::string_view toe : {"左つま先ＩＫ", "右つま先ＩＫ"}) {
    for (uint32_t frame : {0u, kDanceFrames}) motion.Bone(toe, frame, glm::vec3(0.0f), level);
  }
}

// A dip on every landing, swaying over the standing foot at mid-beat.
void AddBounce(MotionBuilder& motion) {
  for (uint32_t beat = 0; beat <= kBeats; ++beat) {
    const uint32_t frame = beat * kBeat;
    motion.Bone("センター", frame, {0.0f, -0.6f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    motion.Rotate("上半身", frame, Turn(4.0f, 0.0f, 0.0f));
    motion.Rotate("下半身", frame, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    motion.Rotate("頭", frame, Turn(-3.0f, 0.0f, 0.0f));
    if (beat == kBeats) break;
    const float toward = beat % 2 == 0 ? -1.0f : 1.0f;  // over the right foot while the left is up
    motion.Bone("センター", frame + 7, {0.4f * toward, -0.15f, 0.0f},
                Turn(0.0f, 6.0f * toward, 0.0f));
    motion.Rotate("上半身", frame + 7, Turn(0.0f, 0.0f, -6.0f * toward));
    motion.Rotate("下半身", frame + 7, Turn(0.0f, 0.0f, 4.0f * toward));
    motion.Rotate("頭", frame + 7, Turn(0.0f, 0.0f, 10.0f * toward));
  }
}

// The right arm rises over two beats, waves for four and comes down over the last two; the left
// arm swings a little with the beat.
void AddArms(MotionBuilder& motion) {
  const glm::quat down(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat raised = Turn(0.0f, 0.0f, -110.0f) * Turn(0.0f, -20.0f, 0.0f);
  motion.Rotate("右腕", 0, down);
  motion.Rotate("右腕", 2 * kBeat, raised);
  motion.Rotate("右腕", 6 * kBeat, raised);
  motion.Rotate("右腕", kDanceFrames, down);
  motion.Rotate("右ひじ", 0, down);
  motion.Rotate("右手首", 0, down);
  for (uint32_t frame = 2 * kBeat; frame <= 6 * kBeat; frame += 5) {
    const bool out = (frame / 5) % 2 == 0;
    motion.Rotate("右ひじ", frame, Turn(0.0f, 0.0f, out ? -35.0f : 15.0f));
    motion.Rotate("右手首", frame, Turn(0.0f, 0.0f, out ? -15.0f : 15.0f));
  }
  motion.Rotate("右ひじ", kDanceFrames, down);
  motion.Rotate("右手首", kDanceFrames, down);

  for (uint32_t beat = 0; beat <= kBeats; ++beat) {
    const float swing = beat % 2 == 0 ? 0.0f : 10.0f;
    motion.Rotate("左腕", beat * kBeat, Turn(0.0f, 0.0f, -22.0f + swing));
    motion.Rotate("左ひじ", beat * kBeat, Turn(0.0f, -20.0f - swing, 0.0f));
  }
}

// The morph's weight at each of the given frames.
void MorphKeys(MotionBuilder& motion, std::string_view morph,
               std::initializer_list<std::pair<uint32_t, float>> keys) {
  for (const auto& [frame, weight] : keys) motion.Morph(morph, frame, weight);
}

void AddFace(MotionBuilder& motion) {
  MorphKeys(motion, "まばたき",
            {{0, 0.0f},
             {50, 0.0f},
             {53, 1.0f},
             {57, 0.0f},
             {100, 0.0f},
             {103, 1.0f},
             {107, 0.0f},
             {kDanceFrames, 0.0f}});
  MorphKeys(motion, "笑い", {{0, 0.5f}, {30, 1.0f}, {90, 1.0f}, {kDanceFrames, 0.5f}});
  MorphKeys(motion, "あ",
            {{0, 0.0f},
             {24, 0.0f},
             {30, 0.7f},
             {38, 0.0f},
             {84, 0.0f},
             {90, 0.7f},
             {98, 0.0f},
             {kDanceFrames, 0.0f}});
}

// Keys were added frame by frame per track; the file form wants each track sorted.
void SortTracks(MotionData& motion) {
  for (BoneTrack& track : motion.boneTracks) {
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const BoneKey& a, const BoneKey& b) { return a.frame < b.frame; });
    motion.boneKeyCount += static_cast<uint32_t>(track.keys.size());
  }
  for (MorphTrack& track : motion.morphTracks) {
    motion.morphKeyCount += static_cast<uint32_t>(track.keys.size());
  }
}

}  // namespace

MotionData BuildDanceMotion() {
  MotionData motion;
  motion.modelName = "ステップちゃん";
  MotionBuilder builder(motion);
  AddSteps(builder);
  AddBounce(builder);
  AddArms(builder);
  AddFace(builder);
  SortTracks(motion);
  PropertyKey property;
  property.frame = 0;
  for (std::string_view ik : {"左足ＩＫ", "右足ＩＫ", "左つま先ＩＫ", "右つま先ＩＫ"}) {
    property.ik.push_back({std::string(ik), RawName(ik), true});
  }
  motion.propertyKeys.push_back(property);
  motion.totalFrames = kDanceFrames;
  return motion;
}

}  // namespace gamelib::demo
