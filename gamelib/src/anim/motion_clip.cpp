/*
 * Matches a motion's tracks to a model's bones and morphs and gathers the result in a MotionClip.
 * Both public binders reduce their input to one name pointer per bone and morph and hand it to
 * Bind, which matches the tracks, drops those without keys, collects the IK switches and makes the
 * fixed-axis copies. The copies come after the matching, because they start from the bone-to-track
 * table. IkEnabledAt is the playback side and relies on the switch keys having been sorted here.
 */
#include "anim/motion_clip.h"

#include <algorithm>
#include <unordered_map>

#include "anim/first_key_after.h"
#include "anim/rotation_math.h"
#include "core/text.h"

namespace gamelib {
namespace {

// VMD name field widths in bytes.
constexpr size_t kTrackNameWidth = 15;
constexpr size_t kIkSwitchNameWidth = 20;

// Looks up names that come from a motion by a model's names. A model name is compared as CP932
// bytes cut to the field width (the way it would have been written), or as UTF-8 when CP932
// cannot hold it. Of several entries with the same name the first is kept.
class NameMatcher {
 public:
  explicit NameMatcher(size_t width) : width_(width) {}

  void Add(const std::string& rawName, const std::string& name, int32_t index) {
    if (!rawName.empty()) byRaw_.emplace(rawName, index);
    if (!name.empty()) byUtf8_.emplace(name, index);
  }

  int32_t Find(const std::string& modelName) const {
    if (modelName.empty()) return -1;
    std::string bytes = Utf8ToCp932(modelName);
    const auto unknown = [](const std::string& s) { return std::count(s.begin(), s.end(), '?'); };
    // More question marks in the converted bytes than in the name itself are taken to mean that a
    // character had no CP932 form. Counting both sides keeps a name that really contains a
    // question mark on the byte comparison.
    if (unknown(bytes) > unknown(modelName)) {
      const auto found = byUtf8_.find(modelName);
      return found == byUtf8_.end() ? -1 : found->second;
    }
    // The cut can split a two-byte character: eight of them take 16 bytes, and a width of 15
    // leaves a lone lead byte at the end. That is why raw bytes are compared here and not decoded
    // text.
    if (bytes.size() > width_) bytes.resize(width_);
    const auto found = byRaw_.find(bytes);
    return found == byRaw_.end() ? -1 : found->second;
  }

 private:
  size_t width_;
  std::unordered_map<std::string, int32_t> byRaw_, byUtf8_;
};

// The result has one entry per name, not per track, so two bones with the same name share a track.
// A null name or one without a match stays at -1.
template <typename Track>
std::vector<int32_t> MatchTracks(const std::vector<Track>& tracks,
                                 const std::vector<const std::string*>& names) {
  NameMatcher matcher(kTrackNameWidth);
  for (size_t t = 0; t < tracks.size(); ++t) {
    matcher.Add(tracks[t].rawName, tracks[t].name, static_cast<int32_t>(t));
  }
  std::vector<int32_t> trackOf(names.size(), -1);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] != nullptr) trackOf[i] = matcher.Find(*names[i]);
  }
  return trackOf;
}

// Tracks without keys are left out, as they would have no effect anyway. A track with keys that
// repeats both names of an earlier one is listed, because no lookup can reach it.
template <typename Track>
void AddUnmatched(const std::vector<Track>& tracks, const std::vector<int32_t>& trackOf,
                  std::vector<std::string>& unmatched) {
  std::vector<uint8_t> used(tracks.size(), 0);
  for (int32_t t : trackOf) {
    if (t >= 0) used[t] = 1;
  }
  for (size_t t = 0; t < tracks.size(); ++t) {
    if (!used[t] && !tracks[t].keys.empty()) unmatched.push_back(tracks[t].name);
  }
}

// Works in two passes over the property keys. The first numbers the distinct switch names so that
// bones can be matched to them; the second sorts each key into the track of its bone.
void BindIkSwitches(const ModelData& model, const std::vector<const std::string*>& boneNames,
                    const MotionData& motion, MotionClip& clip) {
  NameMatcher matcher(kIkSwitchNameWidth);
  std::unordered_map<std::string, int32_t> switchOfRaw;
  for (const PropertyKey& key : motion.propertyKeys) {
    for (const IkSwitch& s : key.ik) {
      // Taken before the insertion, so ids run 0, 1, 2 in order of first appearance; for a name
      // already known, the id is simply not used.
      const auto id = static_cast<int32_t>(switchOfRaw.size());
      if (switchOfRaw.emplace(s.rawName, id).second) matcher.Add(s.rawName, s.name, id);
    }
  }
  clip.ikBoneOfSwitch.assign(switchOfRaw.size(), -1);
  for (size_t b = 0; b < boneNames.size(); ++b) {
    // The flags come from the model being bound, even when the names were taken from another
    // model.
    if (boneNames[b] == nullptr || (model.bones[b].flags & BoneFlag::Ik) == 0) continue;
    const int32_t s = matcher.Find(*boneNames[b]);
    // The first matching bone keeps the switch, so a later IK bone whose name is equal after the
    // cut doesn't take it over.
    if (s >= 0 && clip.ikBoneOfSwitch[s] < 0) clip.ikBoneOfSwitch[s] = static_cast<int32_t>(b);
  }
  std::vector<int32_t> trackOfBone(model.bones.size(), -1);
  for (const PropertyKey& key : motion.propertyKeys) {
    for (const IkSwitch& s : key.ik) {
      // The lookup can't fail, since the first pass entered every raw name found in these same
      // keys.
      const int32_t bone = clip.ikBoneOfSwitch[switchOfRaw.at(s.rawName)];
      if (bone < 0) continue;
      if (trackOfBone[bone] < 0) {
        trackOfBone[bone] = static_cast<int32_t>(clip.ikSwitches.size());
        clip.ikSwitches.push_back(IkSwitchTrack{bone, {}});
      }
      clip.ikSwitches[trackOfBone[bone]].keys.push_back({key.frame, s.enabled});
    }
  }
  for (IkSwitchTrack& track : clip.ikSwitches) {
    // The sort is stable, so keys on the same frame keep their order in the motion and the last of
    // them decides.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
  }
}

// A key on a fixed-axis bone turns by its whole angle about the axis, signed by its own axis.
void BindFixedAxes(const ModelData& model, const MotionData& motion, MotionClip& clip) {
  clip.fixedAxisTrackOfBone.assign(model.bones.size(), -1);
  for (size_t b = 0; b < model.bones.size(); ++b) {
    const Bone& bone = model.bones[b];
    const int32_t t = clip.boneTrackOfBone[b];
    if (t < 0 || (bone.flags & BoneFlag::FixedAxis) == 0) continue;
    // Written as a negated test so that a NaN length is rejected along with a near-zero one; such
    // a bone keeps its plain motion track.
    if (!(glm::length(bone.fixedAxis) > 1e-6f)) continue;
    const glm::vec3 axis = glm::normalize(bone.fixedAxis);
    // Each bone gets its own copy, since the motion is shared and read-only, and two bones on one
    // track may have different axes. With every key about the same axis, blending between keys
    // stays on that axis too.
    BoneTrack track = motion.boneTracks[t];
    for (BoneKey& key : track.keys) key.rotation = TurnAboutAxis(key.rotation, axis);
    clip.fixedAxisTrackOfBone[b] = static_cast<int32_t>(clip.fixedAxisTracks.size());
    clip.fixedAxisTracks.push_back(std::move(track));
  }
}

// `boneNames[i]` / `morphNames[i]`: the name model bone / morph i is matched by, or null.
std::shared_ptr<const MotionClip> Bind(const ModelData& model,
                                       const std::vector<const std::string*>& boneNames,
                                       const std::vector<const std::string*>& morphNames,
                                       std::shared_ptr<const MotionData> motion) {
  auto clip = std::make_shared<MotionClip>();
  // An empty motion stands in for a null one, so clip->motion is never null.
  if (!motion) motion = std::make_shared<MotionData>();
  clip->boneTrackOfBone = MatchTracks(motion->boneTracks, boneNames);
  clip->morphTrackOfMorph = MatchTracks(motion->morphTracks, morphNames);
  // The samplers need at least one key, so a match to an empty track counts as no match. This has
  // to happen before BindFixedAxes copies tracks by this table.
  for (int32_t& t : clip->boneTrackOfBone) {
    if (t >= 0 && motion->boneTracks[t].keys.empty()) t = -1;
  }
  for (int32_t& t : clip->morphTrackOfMorph) {
    if (t >= 0 && motion->morphTracks[t].keys.empty()) t = -1;
  }
  AddUnmatched(motion->boneTracks, clip->boneTrackOfBone, clip->unmatchedTracks);
  AddUnmatched(motion->morphTracks, clip->morphTrackOfMorph, clip->unmatchedTracks);
  BindIkSwitches(model, boneNames, *motion, *clip);
  BindFixedAxes(model, *motion, *clip);
  clip->totalTime = static_cast<float>(motion->totalFrames);
  // Handed over last, because the steps above still read through it.
  clip->motion = std::move(motion);
  return clip;
}

template <typename Item>
std::vector<const std::string*> NamesOf(const std::vector<Item>& items, size_t count) {
  // Sized by the model being bound, not by the list: with 50 source bones and 60 model bones, the
  // last 10 stay null and get no track. The pointers reach into the items and are used only while
  // Bind runs.
  std::vector<const std::string*> names(count, nullptr);
  for (size_t i = 0; i < count && i < items.size(); ++i) names[i] = &items[i].name;
  return names;
}

}  // namespace

std::shared_ptr<const MotionClip> BindMotion(const ModelData& model,
                                             std::shared_ptr<const MotionData> motion) {
  return Bind(model, NamesOf(model.bones, model.bones.size()),
              NamesOf(model.morphs, model.morphs.size()), std::move(motion));
}

std::shared_ptr<const MotionClip> BindMotionByOrder(const ModelData& model, const ModelData& source,
                                                    std::shared_ptr<const MotionData> motion) {
  return Bind(model, NamesOf(source.bones, model.bones.size()),
              NamesOf(source.morphs, model.morphs.size()), std::move(motion));
}

bool IkEnabledAt(const IkSwitchTrack& track, float time) {
  if (track.keys.empty()) return true;
  const auto after = FirstKeyAfter(track.keys, time);
  // With keys on at frame 0 and off at frame 30, time 29.5 gives on and time 30 gives off.
  return after == track.keys.begin() ? track.keys.front().enabled : std::prev(after)->enabled;
}

}  // namespace gamelib
