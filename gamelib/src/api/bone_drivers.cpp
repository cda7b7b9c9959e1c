/*
 * Works out for each bone what moves it besides its own keys. The constructor settles inheritance
 * and physics once and collects the IK chains. At then recomputes only the IK flags for the asked
 * time, so a bone counts as IK driven if it is a link of at least one running chain. The result is
 * one shared vector that the next call overwrites.
 */
#include "api/bone_drivers.h"

namespace gamelib {

BoneDrivers::BoneDrivers(const ModelData& model, const MotionClip* clip)
    : drivers_(model.bones.size()) {
  for (size_t b = 0; b < model.bones.size(); ++b) {
    const Bone& bone = model.bones[b];
    drivers_[b].inheritance =
        (bone.flags & (BoneFlag::InheritRotation | BoneFlag::InheritTranslation)) != 0 &&
        bone.inheritParent >= 0;
    if ((bone.flags & BoneFlag::Ik) == 0 || bone.ikTarget < 0) continue;
    IkChain& chain = chains_.emplace_back();
    for (const IkLink& link : bone.ikLinks) chain.links.push_back(link.bone);
    if (clip == nullptr) continue;
    for (const IkSwitchTrack& track : clip->ikSwitches) {
      // The chain keeps a pointer into the clip, so the clip must outlive this object.
      if (track.bone == static_cast<int32_t>(b)) chain.switches = &track;
    }
  }
  if (clip != nullptr && clip->physics) {
    for (const int32_t b : clip->physics->bones) {
      if (b >= 0 && static_cast<size_t>(b) < drivers_.size()) drivers_[b].physics = true;
    }
  }
}

const std::vector<BoneDriver>& BoneDrivers::At(float time) {
  for (BoneDriver& driver : drivers_) driver.ik = false;
  for (const IkChain& chain : chains_) {
    if (chain.switches != nullptr && !IkEnabledAt(*chain.switches, time)) continue;
    for (const int32_t link : chain.links) {
      if (link >= 0 && static_cast<size_t>(link) < drivers_.size()) drivers_[link].ik = true;
    }
  }
  return drivers_;
}

}  // namespace gamelib
