// Placeholder until the physics bake lands: no physics is worked into motions.
#include "physics/physics_bake.h"

namespace gamelib {

std::shared_ptr<const BakedPhysics> BakePhysics(std::shared_ptr<const ModelData>,
                                                std::shared_ptr<const MotionClip>,
                                                std::string& failure) {
  failure = "physics is not available";
  return nullptr;
}

}  // namespace gamelib
