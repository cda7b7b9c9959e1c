// Camera keys: eased spans with the later key's curves, cuts between keys one frame apart, held
// ends, and where the rotation puts the eye and which way it looks.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_access.hpp>

#include "anim/camera_motion.h"

namespace gamelib {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTolerance = 1e-4f;

CameraKey Key(uint32_t frame, glm::vec3 target, float distance = -45.0f,
              glm::vec3 rotation = glm::vec3(0.0f), uint32_t viewAngle = 30) {
  CameraKey key;
  key.frame = frame;
  key.target = target;
  key.distance = distance;
  key.rotation = rotation;
  key.viewAngle = viewAngle;
  return key;
}

void ExpectNear(const glm::vec3& expected, const glm::vec3& actual, const std::string& what) {
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(expected[i], actual[i], kTolerance) << what << "[" << i << "]";
}

struct SampleCase {
  const char* name;
  float time;
  glm::vec3 target;
  float distance;
  float viewAngle;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class CameraKeysAtATime : public ::testing::TestWithParam<SampleCase> {};

// Frame 0 to 10: x eases along the later key's curve, the other channels linearly (distance, view
// angle); 10 to 11 is a cut; 11 to 20 holds still.
std::vector<CameraKey> Keys() {
  std::vector<CameraKey> keys = {Key(0, {0, 10, 0}), Key(10, {20, 10, 0}, -25.0f, {}, 50),
                                 Key(11, {-30, 0, 5}, -10.0f, {}, 20),
                                 Key(20, {-30, 0, 5}, -10.0f, {}, 20)};
  // x1 = x2 = 127, y1 = y2 = 0 on X: x(u) = 1 - (1-u)^3, y(u) = u^3; at s = 7/8, u = 1/2, y = 1/8.
  keys[1].curves[0] = BezierCurve{127, 0, 127, 0};
  return keys;
}

TEST_P(CameraKeysAtATime, FollowTheLaterKeysCurves) {
  const SampleCase& c = GetParam();
  const CameraPose pose = SampleCameraKeys(Keys(), c.time);
  ExpectNear(c.target, pose.target, "target");
  EXPECT_NEAR(c.distance, pose.distance, kTolerance);
  EXPECT_NEAR(c.viewAngle, pose.viewAngle, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, CameraKeysAtATime,
    ::testing::Values(SampleCase{"BeforeTheFirstKey", -5.0f, {0, 10, 0}, -45.0f, 30.0f},
                      SampleCase{"OnTheFirstKey", 0.0f, {0, 10, 0}, -45.0f, 30.0f},
                      SampleCase{"EasedAndLinearChannels", 8.75f, {2.5f, 10, 0}, -27.5f, 47.5f},
                      SampleCase{"OnTheLaterKey", 10.0f, {20, 10, 0}, -25.0f, 50.0f},
                      SampleCase{"CutHoldsTheEarlierKey", 10.9f, {20, 10, 0}, -25.0f, 50.0f},
                      SampleCase{"CutLandsOnTheLaterKey", 11.0f, {-30, 0, 5}, -10.0f, 20.0f},
                      SampleCase{"AfterTheLastKey", 99.0f, {-30, 0, 5}, -10.0f, 20.0f},
                      SampleCase{"NotANumber", std::nanf(""), {0, 10, 0}, -45.0f, 30.0f}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct PlacementCase {
  const char* name;
  glm::vec3 rotation;
  glm::vec3 eye;      // target at the origin, distance -45
  glm::vec3 forward;  // the view direction
  glm::vec3 up;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class CameraRotation : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CameraRotation, PlacesTheEyeAndItsAxes) {
  const PlacementCase& c = GetParam();
  CameraPose pose;
  pose.rotation = c.rotation;
  ExpectNear(c.eye, CameraPoseEye(pose), "eye");
  const glm::mat3 axes = CameraPoseAxes(pose);
  ExpectNear(c.forward, axes[2], "forward");
  ExpectNear(c.up, axes[1], "up");
  // The view matrix takes the eye to the origin, the target straight ahead at |distance|.
  const glm::mat4 view = CameraPoseView(pose);
  ExpectNear(glm::vec3(0.0f), glm::vec3(view * glm::vec4(CameraPoseEye(pose), 1.0f)),
             "eye in view");
  ExpectNear(glm::vec3(0, 0, 45), glm::vec3(view * glm::vec4(pose.target, 1.0f)), "target in view");
  ExpectNear(glm::vec3(0, 1, 0), glm::mat3(view) * c.up, "up in view");
}

INSTANTIATE_TEST_SUITE_P(
    Angles, CameraRotation,
    ::testing::Values(
        PlacementCase{"Front", {0, 0, 0}, {0, 0, -45}, {0, 0, 1}, {0, 1, 0}},
        // Ry(-pi/2) turns +Z into -X, so the eye at -45 along it stands on +X.
        PlacementCase{"YawQuarterTurn", {0, kPi / 2, 0}, {45, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
        // Rx(-pi/2) turns +Z into +Y: looking up from below.
        PlacementCase{"PitchQuarterTurn", {kPi / 2, 0, 0}, {0, -45, 0}, {0, 1, 0}, {0, 0, -1}},
        // Roll turns only the up direction: Rz(-pi/2) turns +Y into +X.
        PlacementCase{"RollQuarterTurn", {0, 0, kPi / 2}, {0, 0, -45}, {0, 0, 1}, {1, 0, 0}},
        // Rolled first: the pitch still looks up, and the up of the pitch alone, (0, 0, -1), is
        // turned by -pi/2 about the view direction +Y into +X.
        PlacementCase{
            "PitchAndRollQuarterTurns", {kPi / 2, 0, kPi / 2}, {0, -45, 0}, {0, 1, 0}, {1, 0, 0}},
        // Then the yaw turns both about +Y: +X into +Z.
        PlacementCase{"AllThreeQuarterTurns",
                      {kPi / 2, kPi / 2, kPi / 2},
                      {0, -45, 0},
                      {0, 1, 0},
                      {0, 0, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct RollCase {
  const char* name;
  glm::vec3 rotation;  // radians; z is the roll
};

void PrintTo(const RollCase& c, std::ostream* os) { *os << c.name; }

class CameraRoll : public ::testing::TestWithParam<RollCase> {};

// Roll turns the picture about the view direction: the eye and the view direction are those of
// the same key without roll, and the up and right axes turn by -roll about the view direction.
TEST_P(CameraRoll, TurnsOnlyThePictureAboutTheViewDirection) {
  CameraPose rolled;
  rolled.target = {3, 12, -4};
  rolled.rotation = GetParam().rotation;
  CameraPose unrolled = rolled;
  unrolled.rotation.z = 0.0f;
  const glm::mat3 axes = CameraPoseAxes(rolled);
  const glm::mat3 unrolledAxes = CameraPoseAxes(unrolled);
  ExpectNear(CameraPoseEye(unrolled), CameraPoseEye(rolled), "eye");
  ExpectNear(unrolledAxes[2], axes[2], "forward");
  const glm::mat3 roll = glm::mat3(glm::rotate(glm::mat4(1.0f), -rolled.rotation.z, axes[2]));
  ExpectNear(roll * unrolledAxes[1], axes[1], "up");
  ExpectNear(roll * unrolledAxes[0], axes[0], "right");
}

INSTANTIATE_TEST_SUITE_P(Angles, CameraRoll,
                         ::testing::Values(RollCase{"PitchAndRoll", {0.3f, 0.0f, 0.5f}},
                                           RollCase{"SteepPitchAndBackwardRoll",
                                                    {-1.1f, 0.0f, -0.8f}},
                                           RollCase{"AllThree", {-0.6f, 1.2f, -0.8f}},
                                           RollCase{"AllThreeLarge", {0.9f, -2.5f, 2.0f}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(CameraProjection, OrthographicShowsThePerspectiveHeightAtTheTarget) {
  CameraPose pose;
  pose.distance = -45.0f;
  pose.viewAngle = 30.0f;
  const float halfHeight = 45.0f * std::tan(glm::radians(15.0f));
  const glm::vec4 edge(0.0f, halfHeight, 45.0f, 1.0f);  // in view space, at the target's depth
  const glm::vec4 perspective = CameraPoseProjection(pose, 4.0f / 3.0f, 0.1f, 1000.0f) * edge;
  pose.orthographic = true;
  const glm::vec4 orthographic = CameraPoseProjection(pose, 4.0f / 3.0f, 0.1f, 1000.0f) * edge;
  EXPECT_NEAR(perspective.y / perspective.w, 1.0f, kTolerance);
  EXPECT_NEAR(orthographic.y / orthographic.w, 1.0f, kTolerance);
  // A zero view angle still gives a usable (finite) projection.
  pose.orthographic = false;
  pose.viewAngle = 0.0f;
  const glm::mat4 narrow = CameraPoseProjection(pose, 1.0f, 0.1f, 1000.0f);
  EXPECT_TRUE(std::isfinite(narrow[0][0]) && std::isfinite(narrow[1][1]));
}

}  // namespace
}  // namespace gamelib
