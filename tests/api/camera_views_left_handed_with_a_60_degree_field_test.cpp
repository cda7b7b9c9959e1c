// The camera's matrices against points worked out by hand: a left-handed look-at with +Y up and a
// 60-degree perspective mapping depth 0 at the near plane to 1 at the far plane.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "api/camera.h"

namespace gamelib {
namespace {

// Normalised device coordinates of a world point.
glm::vec3 Project(const CameraState& camera, const glm::vec3& point) {
  const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1.0f);
  return glm::vec3(clip) / clip.w;
}

TEST(Camera, TheTargetIsInTheMiddleRightIsRightAndUpIsUp) {
  CameraState camera = DefaultCamera(640, 480);
  ASSERT_TRUE(SetClipRange(camera, 0.1f, 10000.0f, 640, 480));
  ASSERT_TRUE(PlaceCamera(camera, {0.0f, 9.0f, -22.0f}, {0.0f, 10.0f, 0.0f}));
  const glm::vec3 target = Project(camera, {0.0f, 10.0f, 0.0f});
  EXPECT_NEAR(target.x, 0.0f, 1e-6f);
  EXPECT_NEAR(target.y, 0.0f, 1e-6f);
  EXPECT_GT(Project(camera, {1.0f, 10.0f, 0.0f}).x, 0.0f) << "+X is to the right";
  EXPECT_GT(Project(camera, {0.0f, 11.0f, 0.0f}).y, 0.0f) << "+Y is up";
}

TEST(Camera, FieldOfViewAspectAndDepthRangeMeetTheFrustumsEdges) {
  CameraState camera = DefaultCamera(640, 480);
  ASSERT_TRUE(PlaceCamera(camera, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}));
  ASSERT_TRUE(SetClipRange(camera, 2.0f, 50.0f, 640, 480));
  const float d = 10.0f;
  const float halfHeight = d * std::tan(std::numbers::pi_v<float> / 6.0f);
  const glm::vec3 corner = Project(camera, {halfHeight * 4.0f / 3.0f, halfHeight, d});
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
  EXPECT_NEAR(Project(camera, {0.0f, 0.0f, 2.0f}).z, 0.0f, 1e-6f) << "near plane";
  EXPECT_NEAR(Project(camera, {0.0f, 0.0f, 50.0f}).z, 1.0f, 1e-6f) << "far plane";
  // Depth follows 1/z: halfway in 1/z between near and far is depth 0.5.
  EXPECT_NEAR(Project(camera, {0.0f, 0.0f, 2.0f / (0.5f + 0.5f * 2.0f / 50.0f)}).z, 0.5f, 1e-5f);
}

TEST(Camera, AClipRangeNarrowerThan00001OrAViewWithoutDirectionIsIgnored) {
  CameraState camera = DefaultCamera(640, 480);
  const CameraState before = camera;
  EXPECT_FALSE(SetClipRange(camera, 1.0f, 1.00005f, 640, 480));
  EXPECT_FALSE(SetClipRange(camera, 5.0f, 5.0f, 640, 480));
  EXPECT_EQ(camera.projection, before.projection);
  EXPECT_TRUE(SetClipRange(camera, 5.0f, 1.0f, 640, 480)) << "stored unchecked otherwise";
  EXPECT_FALSE(PlaceCamera(camera, {1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}));
  EXPECT_FALSE(PlaceCamera(camera, {0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 0.0f}));
  EXPECT_EQ(camera.view, before.view);
}

TEST(Camera, DefaultsLookAlongZAtTheModelsHeight) {
  const CameraState camera = DefaultCamera(640, 480);
  const glm::vec3 origin = Project(camera, {0.0f, 10.0f, 0.0f});
  EXPECT_NEAR(origin.x, 0.0f, 1e-6f);
  EXPECT_NEAR(origin.y, 0.0f, 1e-6f);
  EXPECT_GT(origin.z, 0.0f);
  EXPECT_LT(origin.z, 1.0f);
}

}  // namespace
}  // namespace gamelib
