#include "physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "physics/bone_depths.h"
#include "physics/bullet_convert.h"
#include "physics/far_pair_shortcut.h"
#include "physics/packed_row_solver.h"
#include "physics/physics_checks.h"

namespace gamelib {
namespace {

constexpr float kGravity = -98.0f;
// The ground plane belongs to all sixteen groups: it meets every body that collides with
// anything. Bodies that collide with nothing (counterweights hung far below the model are
// common) must not be thrown up from under it.
constexpr int kGroundGroups = 0xFFFF;
// How far above the ground its bounds reach: beyond Bullet's contact distances, which are a small
// fraction of this.
constexpr float kGroundReach = 1.0f;
// Error reduction at joint limits and locked axes: firmer than Bullet's default of 0.2, as the
// models' joints are tuned for. Translation is corrected in full at every step: joints nearly
// always lock it, and heavy bodies at the ends of chains (counterweights) would otherwise drift
// from their joints when the solver runs few iterations.
constexpr float kAngularStopErp = 0.475f;
constexpr float kLinearStopErp = 1.0f;
// Solver iterations per step. At the bake's short sub-steps half of Bullet's default of 10 keeps
// joints as tight as the default did with the softer translation correction, at less cost.
constexpr int kSolverIterations = 5;
// Damping while settling: velocities shrink to 1/10000 per second, which brings a swinging
// chain of any usual length to rest within a second or two.
constexpr float kSettlingDamping = 0.9999f;
// Contacts and collision algorithms a world keeps ready: a model's bodies touch in a few hundred
// pairs at most, and Bullet allocates beyond its pools when they run out. Its default of 4096 of
// each costs a few MiB per world, touched when it is built.
constexpr int kPooledContacts = 256;

btDefaultCollisionConstructionInfo CollisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kPooledContacts;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledContacts;
  return info;
}

std::unique_ptr<btCollisionShape> MakeShape(const RigidBody& body) {
  switch (body.shape) {
    case RigidBodyShape::Sphere:
      return std::make_unique<btSphereShape>(body.size.x);
    case RigidBodyShape::Box:
      return std::make_unique<btBoxShape>(ToBullet(body.size));
    case RigidBodyShape::Capsule:
      return std::make_unique<btCapsuleShape>(body.size.x, body.size.y);
  }
  return nullptr;
}

// The ground plane y = 0, whose bounds in the broadphase end just above it: only bodies near the
// floor are paired with it, instead of every body at every step.
class GroundShape : public btStaticPlaneShape {
 public:
  GroundShape() : btStaticPlaneShape(btVector3(0, 1, 0), 0) {}
  void getAabb(const btTransform&, btVector3& aabbMin, btVector3& aabbMax) const override {
    aabbMin.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    aabbMax.setValue(BT_LARGE_FLOAT, kGroundReach, BT_LARGE_FLOAT);
  }
};

// Pairs the broadphase keeps: those the bodies' groups and masks allow, where at least one body
// is simulated. Bodies that follow bones (and the ground) cannot push each other, so their
// overlaps would only cost collision tests and contacts the solver then ignores.
class MovingPairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
      return false;
    const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
    return !first->isStaticOrKinematicObject() || !second->isStaticOrKinematicObject();
  }
};

// A world without continuous collision: no body has a motion threshold, so the swept contacts
// Bullet looks for before every step are never made, and only the search would cost.
class DiscreteWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void createPredictiveContacts(btScalar) override { releasePredictiveContacts(); }
};

}  // namespace

struct PhysicsWorld::Bullet {
  struct Body {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    int32_t referenceBone = -1;  // the bone whose global places this body; -1: the model origin
    bool kinematic = false;
    float linearDamping = 0.0f, angularDamping = 0.0f;  // the model's own
    btTransform offset;  // O = inverse(bindGlobal(referenceBone)) * bodyBind
    glm::mat4 inverseOffset{1.0f};
    btTransform from, to;  // kinematic targets being blended
  };

  btDefaultCollisionConfiguration configuration{CollisionPools()};
  FarPairShortcut farPairs;  // outlives the dispatcher, which uses its algorithms
  btCollisionDispatcher dispatcher{&configuration};
  MovingPairFilter pairFilter;  // outlives the broadphase's pair cache
  btDbvtBroadphase broadphase;
  PackedRowSolver solver;
  DiscreteWorld world{&dispatcher, &broadphase, &solver, &configuration};
  GroundShape groundShape;
  std::unique_ptr<btRigidBody> ground;
  std::vector<Body> bodies;
  std::vector<std::unique_ptr<btGeneric6DofSpringConstraint>> joints;

  ~Bullet() {
    for (auto& joint : joints) world.removeConstraint(joint.get());
    for (auto& body : bodies) world.removeRigidBody(body.body.get());
    if (ground) world.removeRigidBody(ground.get());
  }

  btTransform Target(const Body& body, std::span<const glm::mat4> globals) const {
    if (body.referenceBone < 0) return body.offset;
    return ToBullet(globals[static_cast<size_t>(body.referenceBone)]) * body.offset;
  }
};

PhysicsWorld::PhysicsWorld() : bullet_(std::make_unique<Bullet>()) {}
PhysicsWorld::~PhysicsWorld() = default;

std::unique_ptr<PhysicsWorld> PhysicsWorld::Create(const ModelData& model, std::string& failure) {
  if (!CheckPhysics(model, failure)) return nullptr;
  std::unique_ptr<PhysicsWorld> result(new PhysicsWorld());
  Bullet& b = *result->bullet_;
  b.world.setGravity(btVector3(0, kGravity, 0));
  b.world.getSolverInfo().m_numIterations = kSolverIterations;
  // One solver call for all the bodies rather than one per group of touching or joined ones:
  // a model's groups are small, and each call has its own setup cost.
  b.world.getSimulationIslandManager()->setSplitIslands(false);
  b.world.getPairCache()->setOverlapFilterCallback(&b.pairFilter);
  b.farPairs.Install(b.configuration, b.dispatcher);

  btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &b.groundShape);
  b.ground = std::make_unique<btRigidBody>(groundInfo);
  b.world.addRigidBody(b.ground.get(), kGroundGroups, kGroundGroups);

  std::vector<glm::mat4> bodyBinds;
  bodyBinds.reserve(model.rigidBodies.size());
  b.bodies.resize(model.rigidBodies.size());
  for (size_t i = 0; i < model.rigidBodies.size(); ++i) {
    const RigidBody& source = model.rigidBodies[i];
    Bullet::Body& body = b.bodies[i];
    body.kinematic = source.mode == RigidBodyMode::FollowBone;
    body.linearDamping = source.linearDamping;
    body.angularDamping = source.angularDamping;
    body.referenceBone = source.bone;
    if (body.referenceBone < 0 && model.format == ModelFormat::Pmd && !model.bones.empty())
      body.referenceBone = 0;
    const glm::mat4 bind = PlacedFrame(source.position, source.rotation);
    bodyBinds.push_back(bind);
    glm::mat4 offset = bind;
    if (body.referenceBone >= 0)
      offset[3] -= glm::vec4(model.bones[static_cast<size_t>(body.referenceBone)].position, 0.0f);
    body.offset = ToBullet(offset);
    body.inverseOffset = RigidInverse(offset);

    body.shape = MakeShape(source);
    const float mass = body.kinematic ? 0.0f : source.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f) body.shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.shape.get(), inertia);
    info.m_startWorldTransform = ToBullet(bind);
    info.m_linearDamping = source.linearDamping;
    info.m_angularDamping = source.angularDamping;
    info.m_restitution = source.restitution;
    info.m_friction = source.friction;
    body.body = std::make_unique<btRigidBody>(info);
    if (body.kinematic)
      body.body->setCollisionFlags(body.body->getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
    body.body->setActivationState(DISABLE_DEACTIVATION);
    body.body->setFlags(0);  // no gyroscopic forces: the older engine the models suit had none
    body.from = body.to = body.body->getWorldTransform();
    b.world.addRigidBody(body.body.get(), 1 << source.group,
                         static_cast<int>(source.collisionMask));
  }

  for (const Joint& source : model.joints) {
    if (LinksBodyToItself(source)) continue;
    // The joint's bind frame, seen from each body's bind frame.
    const auto first = static_cast<size_t>(source.bodyA);
    const auto second = static_cast<size_t>(source.bodyB);
    const glm::mat4 frame = PlacedFrame(source.position, source.rotation);
    auto joint = std::make_unique<btGeneric6DofSpringConstraint>(
        *b.bodies[first].body, *b.bodies[second].body,
        ToBullet(RigidInverse(bodyBinds[first]) * frame),
        ToBullet(RigidInverse(bodyBinds[second]) * frame), true);
    joint->setUseFrameOffset(false);  // the older frame convention the models' joints expect
    joint->setLinearLowerLimit(ToBullet(source.translationLower));
    joint->setLinearUpperLimit(ToBullet(source.translationUpper));
    joint->setAngularLowerLimit(ToBullet(source.rotationLower));
    joint->setAngularUpperLimit(ToBullet(source.rotationUpper));
    for (int axis = 0; axis < 3; ++axis) {
      if (source.springTranslation[axis] != 0.0f) {
        joint->enableSpring(axis, true);
        joint->setStiffness(axis, source.springTranslation[axis]);
      }
      // A rotational spring of stiffness 0 would add a solver row that never pushes.
      if (source.springRotation[axis] != 0.0f) {
        joint->enableSpring(axis + 3, true);
        joint->setStiffness(axis + 3, source.springRotation[axis]);
      }
      joint->setParam(BT_CONSTRAINT_STOP_ERP, kLinearStopErp, axis);
      joint->setParam(BT_CONSTRAINT_STOP_ERP, kAngularStopErp, axis + 3);
    }
    joint->setEquilibriumPoint();  // the bodies stand at their bind poses
    b.world.addConstraint(joint.get());
    b.joints.push_back(std::move(joint));
  }

  const std::vector<int> depth = BoneDepths(model);
  std::vector<bool> driven(model.bones.size(), false);
  for (size_t i = 0; i < model.rigidBodies.size(); ++i) {
    const RigidBody& source = model.rigidBodies[i];
    if (source.mode == RigidBodyMode::FollowBone || source.bone < 0) continue;
    const auto bone = static_cast<size_t>(source.bone);
    if (driven[bone]) continue;
    driven[bone] = true;
    result->drivenBones_.push_back(
        {source.bone, i, source.mode == RigidBodyMode::PhysicsWithBonePosition});
  }
  std::stable_sort(result->drivenBones_.begin(), result->drivenBones_.end(),
                   [&](const DrivenBone& x, const DrivenBone& y) {
                     const int dx = depth[static_cast<size_t>(x.bone)];
                     const int dy = depth[static_cast<size_t>(y.bone)];
                     return dx != dy ? dx < dy : x.bone < y.bone;
                   });
  return result;
}

void PhysicsWorld::Reset(std::span<const glm::mat4> globals) {
  Bullet& b = *bullet_;
  for (Bullet::Body& body : b.bodies) {
    const btTransform pose = b.Target(body, globals);
    body.from = body.to = pose;
    btRigidBody& rigid = *body.body;
    rigid.setWorldTransform(pose);
    rigid.setInterpolationWorldTransform(pose);
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    rigid.clearForces();
  }
  // Contacts remembered from before the move would push bodies apart for nothing.
  for (Bullet::Body& body : b.bodies)
    b.world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
        body.body->getBroadphaseHandle(), &b.dispatcher);
}

void PhysicsWorld::SetSettling(bool settling) {
  for (Bullet::Body& body : bullet_->bodies) {
    if (body.kinematic) continue;
    if (settling)
      body.body->setDamping(std::max(body.linearDamping, kSettlingDamping),
                            std::max(body.angularDamping, kSettlingDamping));
    else
      body.body->setDamping(body.linearDamping, body.angularDamping);
  }
}

void PhysicsWorld::Jump(std::span<const glm::mat4> from, std::span<const glm::mat4> to) {
  Bullet& b = *bullet_;
  for (Bullet::Body& body : b.bodies) {
    btRigidBody& rigid = *body.body;
    if (body.kinematic) {
      body.from = body.to = b.Target(body, to);
      rigid.setWorldTransform(body.to);
      rigid.setInterpolationWorldTransform(body.to);
    } else if (body.referenceBone >= 0) {
      const auto bone = static_cast<size_t>(body.referenceBone);
      const btTransform carry = ToBullet(to[bone] * RigidInverse(from[bone]));
      rigid.setWorldTransform(carry * rigid.getWorldTransform());
      rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
      rigid.setLinearVelocity(carry.getBasis() * rigid.getLinearVelocity());
      rigid.setAngularVelocity(carry.getBasis() * rigid.getAngularVelocity());
    }
  }
}

void PhysicsWorld::SetTargets(std::span<const glm::mat4> globals) {
  Bullet& b = *bullet_;
  for (Bullet::Body& body : b.bodies) {
    if (!body.kinematic) continue;
    body.from = body.to;
    body.to = b.Target(body, globals);
  }
}

void PhysicsWorld::Step(float t, float seconds) {
  Bullet& b = *bullet_;
  for (Bullet::Body& body : b.bodies) {
    if (!body.kinematic) continue;
    btTransform pose;
    pose.setOrigin(body.from.getOrigin().lerp(body.to.getOrigin(), t));
    pose.setRotation(body.from.getRotation().slerp(body.to.getRotation(), t));
    body.body->setWorldTransform(pose);
  }
  b.world.stepSimulation(seconds, 0);
}

glm::mat4 PhysicsWorld::BoneGlobalFromBody(size_t body) const {
  const Bullet::Body& source = bullet_->bodies[body];
  return ToGlm(source.body->getWorldTransform()) * source.inverseOffset;
}

}  // namespace gamelib
