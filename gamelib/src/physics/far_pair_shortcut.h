// Pairs of bodies whose bounds overlap but whose shapes are too far apart to touch are common (a
// lock of hair beside the head it may fall onto): Bullet runs its full closest-point search for
// each at every step and finds nothing. For spheres, capsules and boxes a cheap bound on their
// distance proves most of those searches empty; such a pair is then left as the search would
// have left it. Contacts, their order and every result stay exactly as without the shortcut.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <memory>
#include <vector>

namespace gamelib {

class FarPairShortcut {
 public:
  // Takes over the pairs of these shapes that the configuration gives Bullet's convex-convex
  // algorithm. Must outlive the dispatcher.
  void Install(btCollisionConfiguration& configuration, btCollisionDispatcher& dispatcher);

 private:
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> creators_;
};

}  // namespace gamelib
