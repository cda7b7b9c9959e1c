// The free camera: it starts where it was placed, orbits around its target at a fixed distance,
// pans the target across the view and zooms by a tenth a step, never flipping over the top.
#include <gtest/gtest.h>

#include "orbit_camera.h"

namespace player {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(OrbitCamera, StartsWhereItWasPlaced) {
  const glm::vec3 eye(3.0f, 12.0f, -20.0f);
  const glm::vec3 target(1.0f, 10.0f, 0.0f);
  const OrbitCamera camera = OrbitCamera::LookingAt(eye, target);
  ExpectNear(camera.Eye(), eye);
  ExpectNear(camera.Target(), target);
}

TEST(OrbitCamera, OrbitKeepsTheDistanceAndAQuarterTurnSeesFromTheSide) {
  OrbitCamera camera = OrbitCamera::LookingAt({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
  camera.Orbit(-157.0796f, 0.0f);  // a quarter turn at 0.01 radians a pixel
  ExpectNear(camera.Eye(), {-10.0f, 0.0f, 0.0f});
  camera.Orbit(0.0f, 10000.0f);
  EXPECT_NEAR(glm::length(camera.Eye() - camera.Target()), 10.0f, 1e-3f);
  EXPECT_GT(camera.Eye().y, 9.9f) << "high above";
  EXPECT_LT(camera.Eye().y, 10.0f) << "short of straight above";
}

TEST(OrbitCamera, PanMovesTargetAndEyeTogetherAcrossTheView) {
  OrbitCamera camera = OrbitCamera::LookingAt({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
  camera.Pan(100.0f, 50.0f);  // the scene follows the mouse right and down
  ExpectNear(camera.Target(), {-2.0f, 1.0f, 0.0f});
  ExpectNear(camera.Eye(), {-2.0f, 1.0f, -10.0f});
}

TEST(OrbitCamera, ZoomIsATenthAStepAndStaysPositive) {
  OrbitCamera camera = OrbitCamera::LookingAt({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f});
  camera.Zoom(1.0f);
  EXPECT_NEAR(camera.Distance(), 9.0f, 1e-4f);
  camera.Zoom(-2.0f);
  EXPECT_NEAR(camera.Distance(), 10.0f / 0.9f, 1e-3f);
  camera.Zoom(1000.0f);
  EXPECT_GT(camera.Distance(), 0.0f);
}

}  // namespace
}  // namespace player
