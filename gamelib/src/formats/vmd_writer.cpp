// VMD writer: every section, in the current or the old header variant (motion.oldHeader).
#include "core/text.h"
#include "formats/byte_writer.h"
#include "formats/vmd_layout.h"
#include "formats/writers.h"

namespace gamelib {
namespace {

// Names are written from their raw CP932 bytes when known, else encoded from the UTF-8 name;
// either way cut to the field like the editor does (possibly inside a character).
std::string RawName(const std::string& rawName, const std::string& name) {
  return rawName.empty() ? Utf8ToCp932(name) : rawName;
}

// A section of named tracks: the number of keys, then every key with its track's name and its
// frame in front of what `writeKey` adds.
template <typename Track, typename WriteKey>
void WriteTracks(ByteWriter& w, const std::vector<Track>& tracks, size_t nameSize,
                 WriteKey writeKey) {
  size_t count = 0;
  for (const Track& track : tracks) count += track.keys.size();
  w.U32(static_cast<uint32_t>(count));
  for (const Track& track : tracks) {
    const std::string name = RawName(track.rawName, track.name);
    for (const auto& key : track.keys) {
      w.FixedText(name, nameSize);
      w.U32(key.frame);
      writeKey(key);
    }
  }
}

}  // namespace

std::vector<uint8_t> WriteVmd(const MotionData& motion) {
  ByteWriter w;
  w.FixedText(motion.oldHeader ? vmd::kOldSignature : vmd::kSignature, vmd::kSignatureSize);
  w.FixedText(Utf8ToCp932(motion.modelName),
              motion.oldHeader ? vmd::kOldModelNameSize : vmd::kModelNameSize);

  WriteTracks(w, motion.boneTracks, vmd::kBoneNameSize, [&w](const BoneKey& key) {
    w.Vec3(key.translation);
    w.Vec4(glm::vec4(key.rotation.x, key.rotation.y, key.rotation.z, key.rotation.w));
    uint8_t curves[vmd::kBoneCurveBytes];
    vmd::EncodeBoneCurves(key, curves);
    w.Bytes(curves, sizeof(curves));
  });
  WriteTracks(w, motion.morphTracks, vmd::kMorphNameSize,
              [&w](const MorphKey& key) { w.F32(key.weight); });

  w.U32(static_cast<uint32_t>(motion.cameraKeys.size()));
  for (const CameraKey& key : motion.cameraKeys) {
    w.U32(key.frame);
    w.F32(key.distance);
    w.Vec3(key.target);
    w.Vec3(key.rotation);
    if (motion.oldHeader) {
      const BezierCurve& c = key.curves[0];
      const uint8_t curve[4] = {c.x1, c.y1, c.x2, c.y2};
      w.Bytes(curve, sizeof(curve));
      continue;
    }
    uint8_t curves[vmd::kCameraCurveBytes];
    vmd::EncodeCameraCurves(key, curves);
    w.Bytes(curves, sizeof(curves));
    w.U32(key.viewAngle);
    w.U8(key.orthographic ? 1 : 0);
  }

  w.U32(static_cast<uint32_t>(motion.lightKeys.size()));
  for (const LightKey& key : motion.lightKeys) {
    w.U32(key.frame);
    w.Vec3(key.color);
    w.Vec3(key.direction);
  }

  w.U32(static_cast<uint32_t>(motion.selfShadowKeys.size()));
  for (const SelfShadowKey& key : motion.selfShadowKeys) {
    w.U32(key.frame);
    w.U8(key.mode);
    w.F32(key.distance);
  }

  w.U32(static_cast<uint32_t>(motion.propertyKeys.size()));
  for (const PropertyKey& key : motion.propertyKeys) {
    w.U32(key.frame);
    w.U8(key.visible ? 1 : 0);
    w.U32(static_cast<uint32_t>(key.ik.size()));
    for (const IkSwitch& ik : key.ik) {
      w.FixedText(RawName(ik.rawName, ik.name), vmd::kIkNameSize);
      w.U8(ik.enabled ? 1 : 0);
    }
  }
  return w.Take();
}

}  // namespace gamelib
