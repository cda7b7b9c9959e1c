/*
 * Counts the parent links above each bone, whatever order the bones are stored in.
 */
#include "physics/bone_depths.h"

namespace gamelib {

std::vector<int> BoneDepths(const ModelData& model) {
  std::vector<int> depth(model.bones.size(), 0);
  for (size_t i = 0; i < model.bones.size(); ++i) {
    int32_t parent = model.bones[i].parent;
    // Bones in or below a parent loop end with a depth equal to the bone count.
    for (size_t guard = 0; parent >= 0 && guard < model.bones.size(); ++guard) {
      ++depth[i];
      parent = model.bones[static_cast<size_t>(parent)].parent;
    }
  }
  return depth;
}

}  // namespace gamelib
