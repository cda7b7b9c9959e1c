// What the fuzz targets hold every successful read to: the readers' promise that every index in
// the result is in range (or -1 where "none" is allowed), and that writing the result gives a
// file the same reader accepts again. A broken promise aborts, which libFuzzer reports.
#pragma once

#include <cstdlib>

#include "formats/model_data.h"
#include "formats/motion_data.h"

namespace gamelib::fuzz {

// Unlike assert, this still stops the run in builds that define NDEBUG.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

// The sign is tested before the cast, which would turn -1 into a huge value. With size 4, indices
// 0 to 3 pass; with size 0 none does.
inline bool InRange(int32_t index, size_t size) {
  return index >= 0 && static_cast<size_t>(index) < size;
}
// Only -1 stands for none; -2 fails.
inline bool NoneOrInRange(int32_t index, size_t size) {
  return index == -1 || InRange(index, size);
}

inline void CheckModel(const ModelData& m) {
  const size_t vertices = m.vertices.size(), bones = m.bones.size(), morphs = m.morphs.size();
  const size_t textures = m.textures.size(), materials = m.materials.size();
  const size_t bodies = m.rigidBodies.size();
  // The extra UVs lie in one flat list: 4 vertices with 2 each need 8 entries.
  Require(m.additionalUvs.size() == vertices * m.additionalUvCount);
  for (const Vertex& v : m.vertices) {
    for (const int32_t bone : v.bones) Require(NoneOrInRange(bone, bones));
  }
  // Summed in 64 bits, since 32-bit counts could wrap: 0xFFFFFFFF + 2 would come out as 1 and pass
  // the check below.
  uint64_t drawn = 0;
  for (const uint32_t index : m.indices) Require(index < vertices);
  for (const Material& mat : m.materials) {
    drawn += mat.indexCount;
    Require(NoneOrInRange(mat.texture, textures) && NoneOrInRange(mat.sphereTexture, textures));
    // A shared toon is a number from 0 to 9 and may not be -1; otherwise the field is a texture
    // index.
    Require(mat.sharedToon ? (mat.toon >= 0 && mat.toon < 10) : NoneOrInRange(mat.toon, textures));
  }
  // Indices left over after the last material are allowed: with 6 indices, counts of 3 and 2 pass,
  // 3 and 4 fail.
  Require(drawn <= m.indices.size());
  for (const Bone& bone : m.bones) {
    Require(NoneOrInRange(bone.parent, bones) && NoneOrInRange(bone.tailBone, bones));
    // The parent is checked only when a flag puts it to use, and then -1 is refused.
    if (bone.flags & (BoneFlag::InheritRotation | BoneFlag::InheritTranslation)) {
      Require(InRange(bone.inheritParent, bones));
    }
    if (bone.flags & BoneFlag::Ik) {
      Require(InRange(bone.ikTarget, bones));
      for (const IkLink& link : bone.ikLinks) Require(InRange(link.bone, bones));
    }
  }
  for (const Morph& morph : m.morphs) {
    for (const auto& o : morph.vertexOffsets) Require(o.vertex < vertices);
    for (const auto& o : morph.uvOffsets) Require(o.vertex < vertices);
    for (const auto& o : morph.boneOffsets) Require(InRange(o.bone, bones));
    // In PMX, -1 here means every material.
    for (const auto& o : morph.materialOffsets) Require(NoneOrInRange(o.material, materials));
    for (const auto& o : morph.groupOffsets) Require(InRange(o.morph, morphs));
    for (const auto& o : morph.impulseOffsets) Require(InRange(o.rigidBody, bodies));
  }
  for (const DisplayFrame& frame : m.displayFrames) {
    for (const DisplayFrameElement& e : frame.elements) {
      // The element's kind decides which list its index refers to.
      Require(InRange(e.index, e.kind == DisplayFrameElement::Kind::Bone ? bones : morphs));
    }
  }
  for (const RigidBody& body : m.rigidBodies) Require(NoneOrInRange(body.bone, bones));
  for (const Joint& joint : m.joints) {
    Require(InRange(joint.bodyA, bodies) && InRange(joint.bodyB, bodies));
  }
}

// Frames must strictly rise, so 0, 10, 10 fails. Starting at 1 lets empty and single-key lists
// pass.
template <typename Keys>
void CheckSorted(const Keys& keys) {
  for (size_t i = 1; i < keys.size(); ++i) Require(keys[i - 1].frame < keys[i].frame);
}

inline void CheckMotion(const MotionData& m) {
  uint32_t last = 0;
  for (const BoneTrack& track : m.boneTracks) {
    // Must come before the call to back() below, which is undefined on an empty list.
    Require(!track.keys.empty());
    CheckSorted(track.keys);
    last = std::max(last, track.keys.back().frame);
  }
  for (const MorphTrack& track : m.morphTracks) {
    Require(!track.keys.empty());
    CheckSorted(track.keys);
    last = std::max(last, track.keys.back().frame);
  }
  CheckSorted(m.cameraKeys);
  CheckSorted(m.lightKeys);
  CheckSorted(m.selfShadowKeys);
  CheckSorted(m.propertyKeys);
  // An inequality, because the keys checked just above are not counted in last. Bone keys ending
  // at 30 and morph keys at 10 require at least 30.
  Require(m.totalFrames >= last);
}

}  // namespace gamelib::fuzz
