/*
 * Runs the same Bullet scene twice, with and without the far pair shortcut, and requires every
 * pose to match bit for bit. Trajectories builds a fresh world and fresh shapes on each call, so
 * nothing carries over between the runs. It returns four poses per step, the resting body first
 * and then the three thrown ones, and the test relies on that order to name a mismatch and to find
 * the body that hits.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "physics/far_pair_shortcut.h"

namespace gamelib::testing {
namespace {

using MakeShape = std::function<std::unique_ptr<btCollisionShape>()>;

struct PairCase {
  std::string name;
  MakeShape moving, still;
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

MakeShape Sphere(float radius) {
  return [=] { return std::make_unique<btSphereShape>(radius); };
}
MakeShape Capsule(float radius, float height) {
  return [=] { return std::make_unique<btCapsuleShape>(radius, height); };
}
MakeShape Box(float x, float y, float z) {
  return [=] { return std::make_unique<btBoxShape>(btVector3(x, y, z)); };
}

// Bodies of one shape thrown past, grazing and onto a resting body of the other, with or without
// the shortcut; every body's pose after every step.
std::vector<btTransform> Trajectories(const PairCase& c, bool shortcut) {
  btDefaultCollisionConfiguration configuration;
  // Declared before the dispatcher and the world, so it is destroyed after both.
  FarPairShortcut farPairs;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
  if (shortcut) farPairs.Install(configuration, dispatcher);
  world.setGravity(btVector3(0, -9.8f, 0));

  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  // Bodies point to their shapes without owning them; declared later, they are destroyed first.
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  const auto add = [&](const MakeShape& make, float mass, const btTransform& pose,
                       const btVector3& velocity) {
    shapes.push_back(make());
    btVector3 inertia(0, 0, 0);
    // Mass 0 makes a body static in Bullet, and its inertia stays zero.
    if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
    info.m_startWorldTransform = pose;
    bodies.push_back(std::make_unique<btRigidBody>(info));
    bodies.back()->setLinearVelocity(velocity);
    bodies.back()->setAngularVelocity(btVector3(0.7f, -0.4f, 1.1f));
    // A body that fell asleep would stop being simulated, so sleeping is switched off.
    bodies.back()->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(bodies.back().get());
  };
  add(c.still, 0.0f, btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 0.5f)),
      btVector3(0, 0, 0));
  // Aimed to miss by far, to pass within the contact distances, and to hit.
  for (const float aim : {1.6f, 1.02f, 0.4f}) {
    // `aim` offsets both Y and Z. At speed 6 a body reaches x = 0 after 0.5 s, when gravity and
    // the upward throw have together lowered it by about 1.
    const btTransform start(btQuaternion(btVector3(0, 1, 1).normalized(), 1.0f),
                            btVector3(-3.0f, aim, aim));
    add(c.moving, 1.0f, start, btVector3(6.0f, 0.5f, 0));
  }

  std::vector<btTransform> poses;
  for (int step = 0; step < 120; ++step) {
    // With 0 substeps allowed, Bullet advances exactly one step of the given length and does not
    // interpolate.
    world.stepSimulation(1.0f / 120.0f, 0);
    for (const auto& body : bodies) poses.push_back(body->getWorldTransform());
  }
  // The world outlives the bodies, so they must leave it before they are destroyed.
  for (const auto& body : bodies) world.removeRigidBody(body.get());
  return poses;
}

class FarPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(FarPairs, MoveEveryBodyExactlyAsBulletAloneDoes) {
  const std::vector<btTransform> bullet = Trajectories(GetParam(), false);
  const std::vector<btTransform> shortcut = Trajectories(GetParam(), true);
  ASSERT_EQ(bullet.size(), shortcut.size());
  for (size_t i = 0; i < bullet.size(); ++i) {
    ASSERT_EQ(std::memcmp(&bullet[i], &shortcut[i], sizeof(btTransform)), 0)
        << "pose " << i % 4 << " after step " << i / 4 + 1;
  }
  // The throws that hit were deflected: the comparison covered contacts, not only free flight.
  const btTransform& hitAtEnd = bullet[bullet.size() - 1];
  // Free flight for one second would end at x = 3.0. The last pose belongs to the throw with aim
  // 0.4, which must end below 2.9.
  EXPECT_LT(hitAtEnd.getOrigin().x(), -3.0f + 6.0f * 1.0f - 0.1f);
}

// Capsule and box appear in both roles, so each is thrown at the other once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FarPairs,
    ::testing::Values(PairCase{"SphereOntoBox", Sphere(0.3f), Box(0.5f, 0.4f, 0.6f)},
                      PairCase{"CapsuleOntoBox", Capsule(0.2f, 0.8f), Box(0.5f, 0.4f, 0.6f)},
                      PairCase{"BoxOntoCapsule", Box(0.3f, 0.2f, 0.25f), Capsule(0.3f, 1.0f)},
                      PairCase{"CapsuleOntoSphere", Capsule(0.2f, 0.8f), Sphere(0.5f)},
                      PairCase{"CapsuleOntoCapsule", Capsule(0.2f, 0.8f), Capsule(0.3f, 1.0f)}));

}  // namespace
}  // namespace gamelib::testing
