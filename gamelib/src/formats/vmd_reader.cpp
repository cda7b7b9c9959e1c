// VMD reader: both header variants; files may end after any complete section.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "core/text.h"
#include "formats/byte_reader.h"
#include "formats/finite_values.h"
#include "formats/readers.h"
#include "formats/vmd_layout.h"

namespace gamelib {
namespace {

// Stable-sorts keys by frame and keeps, of keys sharing a frame, the one read last.
template <typename Key>
void SortUnique(std::vector<Key>& keys) {
  // Stability matters: keys with equal frames stay in reading order, so the last of each run below
  // is the one read last.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.frame < b.frame; });
  size_t kept = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    // Frames 0, 5, 5, 9 skip the first 5, move the second 5 to slot 1 and 9 to slot 2, and leave
    // kept at 3.
    if (i + 1 < keys.size() && keys[i + 1].frame == keys[i].frame) continue;
    // A key already in place is not moved onto itself, as self-move could leave its members in an
    // unspecified state.
    if (kept != i) keys[kept] = std::move(keys[i]);
    ++kept;
  }
  keys.resize(kept);
}

template <typename Track>
void SortTracks(std::vector<Track>& tracks) {
  for (Track& track : tracks) SortUnique(track.keys);
}

// Relies on SortUnique() having run. An empty list gives 0, which cannot raise the maximum taken
// in Finish().
template <typename Key>
uint32_t LastFrame(const std::vector<Key>& sortedKeys) {
  return sortedKeys.empty() ? 0 : sortedKeys.back().frame;
}

// A rotation the animator can normalise: finite, with a squared length that is neither 0 nor
// lost below float precision.
bool UsableRotation(const glm::quat& q) {
  // A component of 1e20 squares past the float range to infinity and is refused, NaN fails the
  // same test, and a length of 1e-7 squares to 1e-14 and is too small.
  const float lengthSquared = glm::dot(q, q);
  return std::isfinite(lengthSquared) && lengthSquared > 1e-12f;
}

// Reads the sections in file order into the caller's MotionData. Methods read several fields and
// then ask r_.Failed() once, so they count on the reader to remember an earlier failure.
class VmdReader {
 public:
  VmdReader(std::span<const uint8_t> bytes, MotionData& motion) : r_(bytes), m_(motion) {}

  // On failure the motion is left empty, not half filled, and error is set; on success error is
  // not touched.
  bool Read(ReadError& error) {
    m_ = MotionData{};
    // The header is required. Before each later section End() accepts a file that stops there, and
    // once it is true the remaining sections are skipped as well. Bytes after the property keys
    // are not looked at.
    const bool ok = Header() && (End() || BoneKeys()) && (End() || MorphKeys()) &&
                    (End() || CameraKeys()) && (End() || LightKeys()) &&
                    (End() || SelfShadowKeys()) && (End() || PropertyKeys());
    if (!ok) {
      error = r_.Error();
      m_ = MotionData{};
      return false;
    }
    Finish();
    return true;
  }

 private:
  bool End() const { return r_.Left() == 0; }

  // A section's count; a count that does not fit in the bytes left means a damaged file.
  bool Count(const char* section, size_t recordSize, uint32_t& count) {
    r_.Section(section);
    count = r_.U32();
    // Callers size vectors from count, so this check has to come first: 1000 bone keys need 111000
    // bytes still unread.
    return r_.CheckCount(count, recordSize);
  }

  bool Header() {
    r_.Section("header");
    const std::string_view signature = r_.Bytes(vmd::kSignatureSize);
    if (r_.Failed()) return false;
    // Only 25 of the 30 signature bytes are compared; the other five may hold anything.
    if (signature.substr(0, vmd::kSignatureCompare) == vmd::kSignature) {
      m_.oldHeader = false;
    } else if (signature.substr(0, vmd::kSignatureCompare) == vmd::kOldSignature) {
      m_.oldHeader = true;
    } else {
      return r_.Fail("not a VMD file");
    }
    // oldHeader must be set by now, as it selects a 10- or 20-byte name; CameraKeys() uses it
    // again for the record size.
    m_.modelName =
        Cp932ToUtf8(r_.FixedText(m_.oldHeader ? vmd::kOldModelNameSize : vmd::kModelNameSize));
    return !r_.Failed();
  }

  // Finds or adds the track for a raw name.
  template <typename Track>
  Track& TrackFor(std::vector<Track>& tracks, std::unordered_map<std::string_view, size_t>& index,
                  std::string_view rawName) {
    // The index stores positions, not pointers, because adding a track can move the others. Its
    // keys are views, so the text behind rawName must outlive it. Matching raw bytes keeps names
    // apart even if they decode to the same text.
    const auto [it, added] = index.try_emplace(rawName, tracks.size());
    if (added) {
      Track& track = tracks.emplace_back();
      track.rawName = std::string(rawName);
      track.name = Cp932ToUtf8(rawName);
    }
    return tracks[it->second];
  }

  bool BoneKeys() {
    uint32_t count = 0;
    if (!Count("bone keys", vmd::kBoneKeySize, count)) return false;
    // This is the count given in the file, so it includes keys that are later dropped or merged.
    m_.boneKeyCount = count;
    std::unordered_map<std::string_view, size_t> index;
    for (uint32_t i = 0; i < count; ++i) {
      const std::string_view name = r_.FixedText(vmd::kBoneNameSize);
      BoneKey key;
      key.frame = r_.U32();
      key.translation = r_.Vec3();
      const glm::vec4 q = r_.Vec4();
      // An all-zero rotation is taken as identity; otherwise UsableRotation() would refuse the
      // key. The file stores x, y, z, w, while the glm constructor takes w first.
      key.rotation = (q == glm::vec4(0.0f)) ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                            : glm::quat(q.w, q.x, q.y, q.z);
      const std::string_view curves = r_.Bytes(vmd::kBoneCurveBytes);
      // Must come before decoding, which reads the block through a bare pointer and cannot tell
      // that it is short.
      if (r_.Failed()) return false;
      vmd::DecodeBoneCurves(reinterpret_cast<const uint8_t*>(curves.data()), key);
      // Tested before TrackFor(), so a bone whose keys are all unusable gets no track.
      if (!Finite(key.translation) || !UsableRotation(key.rotation)) {
        Drop(Cp932ToUtf8(name));
        continue;
      }
      TrackFor(m_.boneTracks, index, name).keys.push_back(key);
    }
    return true;
  }

  bool MorphKeys() {
    uint32_t count = 0;
    if (!Count("morph keys", vmd::kMorphKeySize, count)) return false;
    m_.morphKeyCount = count;
    std::unordered_map<std::string_view, size_t> index;
    for (uint32_t i = 0; i < count; ++i) {
      const std::string_view name = r_.FixedText(vmd::kMorphNameSize);
      MorphKey key;
      key.frame = r_.U32();
      key.weight = r_.F32();
      if (r_.Failed()) return false;
      if (!Finite(key.weight)) {
        Drop(Cp932ToUtf8(name));
        continue;
      }
      TrackFor(m_.morphTracks, index, name).keys.push_back(key);
    }
    return true;
  }

  bool CameraKeys() {
    // The old record is 4 + 4 + 12 + 12 + 4 = 36 bytes; the new one has 24 curve bytes, a 4-byte
    // view angle and a 1-byte flag at the end, 61 in all.
    const size_t size = m_.oldHeader ? vmd::kOldCameraKeySize : vmd::kCameraKeySize;
    uint32_t count = 0;
    if (!Count("camera keys", size, count)) return false;
    m_.cameraKeys.resize(count);
    for (CameraKey& key : m_.cameraKeys) {
      key.frame = r_.U32();
      key.distance = r_.F32();
      key.target = r_.Vec3();
      key.rotation = r_.Vec3();
      if (m_.oldHeader) {
        const std::string_view curve = r_.Bytes(4);
        if (r_.Failed()) return false;
        // The old format has one curve per key, so it serves all six channels. View angle and
        // projection keep the values a new CameraKey starts with.
        key.curves.fill(vmd::DecodeCurveX1Y1X2Y2(reinterpret_cast<const uint8_t*>(curve.data())));
        continue;
      }
      const std::string_view curves = r_.Bytes(vmd::kCameraCurveBytes);
      key.viewAngle = r_.U32();
      key.orthographic = r_.U8() != 0;
      if (r_.Failed()) return false;
      vmd::DecodeCameraCurves(reinterpret_cast<const uint8_t*>(curves.data()), key);
    }
    DropIf(m_.cameraKeys, "camera", [](const CameraKey& key) {
      return !Finite(key.distance) || !Finite(key.target) || !Finite(key.rotation);
    });
    return !r_.Failed();
  }

  bool LightKeys() {
    uint32_t count = 0;
    if (!Count("light keys", vmd::kLightKeySize, count)) return false;
    m_.lightKeys.resize(count);
    for (LightKey& key : m_.lightKeys) {
      key.frame = r_.U32();
      key.color = r_.Vec3();
      key.direction = r_.Vec3();
    }
    DropIf(m_.lightKeys, "light",
           [](const LightKey& key) { return !Finite(key.color) || !Finite(key.direction); });
    // One check after the loop is enough because no raw block is decoded in it, and Read()
    // discards everything on failure.
    return !r_.Failed();
  }

  bool SelfShadowKeys() {
    uint32_t count = 0;
    if (!Count("self-shadow keys", vmd::kSelfShadowKeySize, count)) return false;
    m_.selfShadowKeys.resize(count);
    for (SelfShadowKey& key : m_.selfShadowKeys) {
      key.frame = r_.U32();
      key.mode = r_.U8();
      key.distance = r_.F32();
    }
    DropIf(m_.selfShadowKeys, "self shadow",
           [](const SelfShadowKey& key) { return !Finite(key.distance); });
    return !r_.Failed();
  }

  bool PropertyKeys() {
    uint32_t count = 0;
    // The minimum is a key without switches, 4 + 1 + 4 = 9 bytes, so each key's own switch count
    // is checked again before its list is sized.
    if (!Count("property keys", vmd::kPropertyKeyMinSize, count)) return false;
    m_.propertyKeys.resize(count);
    for (PropertyKey& key : m_.propertyKeys) {
      key.frame = r_.U32();
      key.visible = r_.U8() != 0;
      const uint32_t switches = r_.U32();
      if (!r_.CheckCount(switches, vmd::kIkSwitchSize)) return false;
      key.ik.resize(switches);
      for (IkSwitch& ik : key.ik) {
        const std::string_view name = r_.FixedText(vmd::kIkNameSize);
        ik.rawName = std::string(name);
        ik.name = Cp932ToUtf8(name);
        ik.enabled = r_.U8() != 0;
      }
    }
    return !r_.Failed();
  }

  // Counts a key of `track` that is not kept.
  void Drop(std::string track) {
    // The new entry's position is its index in droppedKeys. try_emplace copies track here, which
    // leaves it intact to be moved into the list below.
    const auto [it, added] = droppedIndex_.try_emplace(track, m_.droppedKeys.size());
    if (added) m_.droppedKeys.push_back({std::move(track), 0});
    ++m_.droppedKeys[it->second].count;
  }

  template <typename Key, typename Unusable>
  void DropIf(std::vector<Key>& keys, const char* track, Unusable unusable) {
    const auto kept = std::remove_if(keys.begin(), keys.end(), unusable);
    // After remove_if the elements from kept onwards have unspecified values, so only their number
    // is used.
    for (auto it = kept; it != keys.end(); ++it) Drop(track);
    keys.erase(kept, keys.end());
  }

  void Finish() {
    // Sorting comes first because LastFrame() looks only at the final key of each list.
    SortTracks(m_.boneTracks);
    SortTracks(m_.morphTracks);
    SortUnique(m_.cameraKeys);
    SortUnique(m_.lightKeys);
    SortUnique(m_.selfShadowKeys);
    SortUnique(m_.propertyKeys);
    uint32_t last = 0;
    for (const BoneTrack& track : m_.boneTracks) last = std::max(last, LastFrame(track.keys));
    for (const MorphTrack& track : m_.morphTracks) last = std::max(last, LastFrame(track.keys));
    last = std::max({last, LastFrame(m_.cameraKeys), LastFrame(m_.lightKeys),
                     LastFrame(m_.selfShadowKeys), LastFrame(m_.propertyKeys)});
    // This is the highest frame number, not a number of frames: keys at 0 and 30 give 30.
    m_.totalFrames = last;
  }

  ByteReader r_;
  MotionData& m_;
  // Maps a track name to its position in m_.droppedKeys. It is not cleared when Read() resets the
  // motion, so a reader object serves one Read() call.
  std::unordered_map<std::string, size_t> droppedIndex_;
};

}  // namespace

bool ReadVmd(std::span<const uint8_t> bytes, MotionData& out, ReadError& error) {
  return VmdReader(bytes, out).Read(error);
}

}  // namespace gamelib
