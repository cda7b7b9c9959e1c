#include "physics/far_pair_shortcut.h"

#include <BulletCollision/CollisionDispatch/btCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <new>

namespace gamelib {
namespace {

// A sphere or a capsule: the points within `radius` of a segment (a point when half is zero).
struct RoundedSegment {
  btVector3 center, half;  // the segment runs from center - half to center + half
  btScalar radius = 0;
};

bool AsRoundedSegment(const btCollisionObjectWrapper& body, RoundedSegment& out) {
  const btCollisionShape& shape = *body.getCollisionShape();
  const btTransform& pose = body.getWorldTransform();
  out.center = pose.getOrigin();
  out.half.setZero();
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    out.radius = static_cast<const btSphereShape&>(shape).getRadius();
    return true;
  }
  if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    out.half = pose.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    out.radius = capsule.getRadius();
    return true;
  }
  return false;
}

// The squared distance between the segments a0..a1 and b0..b1.
btScalar SegmentDistance2(const btVector3& a0, const btVector3& a1, const btVector3& b0,
                          const btVector3& b1) {
  const btVector3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= SIMD_EPSILON && e <= SIMD_EPSILON) return r.length2();
  if (a <= SIMD_EPSILON) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= SIMD_EPSILON) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denominator = a * e - b * b;
      s = denominator > 0 ? btClamped((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((a0 + d1 * s) - (b0 + d2 * t)).length2();
}

// A lower bound on the distance between a box and a rounded segment: the widest gap between
// them along one of the box's axes.
btScalar BoxGap(const btCollisionObjectWrapper& box, const RoundedSegment& other) {
  const btVector3 extent =
      static_cast<const btBoxShape*>(box.getCollisionShape())->getHalfExtentsWithMargin();
  const btTransform& pose = box.getWorldTransform();
  const btVector3 start = pose.invXform(other.center - other.half);
  const btVector3 end = pose.invXform(other.center + other.half);
  btScalar gap = -BT_LARGE_FLOAT;
  for (int axis = 0; axis < 3; ++axis) {
    const btScalar low = std::min(start[axis], end[axis]) - other.radius;
    const btScalar high = std::max(start[axis], end[axis]) + other.radius;
    gap = std::max({gap, low - extent[axis], -extent[axis] - high});
  }
  return gap;
}

// A lower bound on the distance between the two shapes; none (a negative one) for shapes other
// than spheres, capsules and boxes, and for two boxes.
btScalar DistanceBound(const btCollisionObjectWrapper& first,
                       const btCollisionObjectWrapper& second) {
  RoundedSegment a, b;
  const bool firstRounded = AsRoundedSegment(first, a);
  const bool secondRounded = AsRoundedSegment(second, b);
  if (firstRounded && secondRounded) {
    const btScalar centers = btSqrt(SegmentDistance2(a.center - a.half, a.center + a.half,
                                                     b.center - b.half, b.center + b.half));
    return centers - a.radius - b.radius;
  }
  if (firstRounded && second.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return BoxGap(second, a);
  if (secondRounded && first.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE)
    return BoxGap(first, b);
  return -1;
}

// Bullet's convex-convex algorithm, which skips its search once its pair has no contacts and
// the bound proves that no point of one shape comes within the contact distances of the other:
// there the search adds nothing and leaves nothing behind. The first search of a pair always runs,
// so its contact manifold is made when it would have been.
class FarPairAlgorithm : public btConvexConvexAlgorithm {
 public:
  using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

  void processCollision(const btCollisionObjectWrapper* first,
                        const btCollisionObjectWrapper* second, const btDispatcherInfo& info,
                        btManifoldResult* result) override {
    const btPersistentManifold* manifold = getManifold();
    if (manifold != nullptr && manifold->getNumContacts() == 0 &&
        ProvedApart(*first, *second, *manifold, *result)) {
      result->setPersistentManifold(const_cast<btPersistentManifold*>(manifold));
      return;
    }
    btConvexConvexAlgorithm::processCollision(first, second, info, result);
  }

 private:
  static bool ProvedApart(const btCollisionObjectWrapper& first,
                          const btCollisionObjectWrapper& second,
                          const btPersistentManifold& manifold, const btManifoldResult& result) {
    // Bullet keeps a point found no farther apart than the contact distances; twice those, and
    // a little more, leaves room for the rounding of both computations.
    const btScalar reach = manifold.getContactBreakingThreshold() +
                           std::max(result.m_closestPointDistanceThreshold, btScalar(0));
    return DistanceBound(first, second) > 2 * reach + btScalar(1e-3);
  }
};

class FarPairCreator : public btConvexConvexAlgorithm::CreateFunc {
 public:
  explicit FarPairCreator(const btConvexConvexAlgorithm::CreateFunc& bullet)
      : CreateFunc(bullet.m_pdSolver) {
    m_numPerturbationIterations = bullet.m_numPerturbationIterations;
    m_minimumPointsPerturbationThreshold = bullet.m_minimumPointsPerturbationThreshold;
  }

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                 const btCollisionObjectWrapper* first,
                                                 const btCollisionObjectWrapper* second) override {
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FarPairAlgorithm));
    return new (memory)
        FarPairAlgorithm(info.m_manifold, info, first, second, m_pdSolver,
                         m_numPerturbationIterations, m_minimumPointsPerturbationThreshold);
  }
};

}  // namespace

void FarPairShortcut::Install(btCollisionConfiguration& configuration,
                              btCollisionDispatcher& dispatcher) {
  constexpr int kShapes[] = {SPHERE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE};
  for (const int first : kShapes) {
    for (const int second : kShapes) {
      const auto* bullet = dynamic_cast<const btConvexConvexAlgorithm::CreateFunc*>(
          configuration.getCollisionAlgorithmCreateFunc(first, second));
      if (bullet == nullptr) continue;  // a pair Bullet handles with an algorithm of its own
      creators_.push_back(std::make_unique<FarPairCreator>(*bullet));
      dispatcher.registerCollisionCreateFunc(first, second, creators_.back().get());
    }
  }
}

}  // namespace gamelib
