// Skinning: a bar on two bones, bent or twisted by the second bone's matrix. Linear
// blends put the vertices where the weighted matrices say; SDEF and dual quaternions keep the
// bar's thickness where a linear blend of a twist collapses it.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr float kLength = 4.0f;
constexpr float kHalfThickness = 0.25f;
constexpr int kStations = 17;  // every 0.25 along the bar
const glm::vec3 kJoint(2.0f, 0.0f, 0.0f);
const glm::ivec3 kBarColor(255, 255, 255);

// Bone 0's weight at x: 1 up to x = 1, 0 from x = 3, linear between.
float FirstWeight(float x) { return glm::clamp((3.0f - x) / 2.0f, 0.0f, 1.0f); }

// A square bar along +X, its four long sides made of quads between stations, every vertex
// weighted between bone 0 (origin) and bone 1 (at the joint) by its x.
ModelData BarModel(DeformType deform) {
  ModelData model;
  Bone root;
  root.name = "root";
  Bone second;
  second.name = "second";
  second.position = kJoint;
  second.parent = 0;
  model.bones = {root, second};
  const float h = kHalfThickness;
  // Corners of the cross-section (y, z) in order around the bar, and each side's outward normal.
  const glm::vec2 corners[4] = {{h, -h}, {h, h}, {-h, h}, {-h, -h}};
  const glm::vec3 normals[4] = {{0, 1, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, -1}};
  for (int side = 0; side < 4; ++side) {
    const glm::vec2 a = corners[side];
    const glm::vec2 b = corners[(side + 1) % 4];
    const auto first = static_cast<uint32_t>(model.vertices.size());
    for (int s = 0; s < kStations; ++s) {
      const float x = kLength * float(s) / float(kStations - 1);
      for (const glm::vec2& corner : {a, b}) {
        Vertex v;
        v.position = {x, corner.x, corner.y};
        v.normal = normals[side];
        v.deform = deform;
        v.bones = {0, 1, -1, -1};
        v.weights = {FirstWeight(x), 1.0f - FirstWeight(x), 0.0f, 0.0f};
        v.sdefC = kJoint;
        v.sdefR0 = kJoint;
        v.sdefR1 = kJoint;
        model.vertices.push_back(v);
      }
    }
    for (uint32_t s = 0; s + 1 < kStations; ++s) {
      const uint32_t v0 = first + 2 * s;
      model.indices.insert(model.indices.end(), {v0, v0 + 2, v0 + 3, v0, v0 + 3, v0 + 1});
    }
  }
  Material material = FlatMaterial(glm::vec3(kBarColor) / 255.0f);
  material.flags = MaterialFlag::DoubleSided;
  material.indexCount = static_cast<uint32_t>(model.indices.size());
  model.materials = {material};
  return model;
}

glm::mat4 AboutJoint(float degrees, glm::vec3 axis) {
  return glm::translate(glm::mat4(1.0f), kJoint) *
         glm::rotate(glm::mat4(1.0f), glm::radians(degrees), axis) *
         glm::translate(glm::mat4(1.0f), -kJoint);
}

bool IsBar(const PixelImage& picture, int x, int y) {
  return glm::ivec3(PixelAt(picture, x, y)) == kBarColor;
}

struct BlendCase {
  const char* name;
  DeformType deform;
};

// Cases print as their names in test listings.
void PrintTo(const BlendCase& c, std::ostream* out) { *out << c.name; }

class BentBar : public RenderTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(BentBar, CoversWhereTheWeightedBoneMatricesPutItsVertices) {
  const ModelData model = BarModel(GetParam().deform);
  const ModelAsset asset = AssetOf(model);
  const MorphLayout layout = BuildMorphLayout(model);
  Pose pose = MakeRestPose(model, layout);
  pose.skinning[1] = AboutJoint(90.0f, {0, 0, 1});
  pose.revision = 1;
  const ViewSetup view = Camera({2, 1, -9}, {2, 1, 0}, 35.0f, 96, 96);
  const PixelImage picture = Render(asset, pose, view);
  ASSERT_FALSE(picture.rgba.empty());

  // Where the CPU puts each vertex: the weighted sum of the two bone matrices applied to it.
  std::vector<glm::vec3> skinned;
  for (const Vertex& v : model.vertices) {
    const glm::mat4 m = v.weights[0] * pose.skinning[0] + v.weights[1] * pose.skinning[1];
    skinned.push_back(glm::vec3(m * glm::vec4(v.position, 1.0f)));
  }
  glm::vec2 low(1e9f), high(-1e9f);
  for (const glm::vec3& p : skinned) {
    low = glm::min(low, ToPixel(view, glm::mat4(1.0f), p));
    high = glm::max(high, ToPixel(view, glm::mat4(1.0f), p));
  }
  glm::ivec2 drawnLow(picture.width), drawnHigh(-1);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (!IsBar(picture, x, y)) continue;
      drawnLow = glm::min(drawnLow, glm::ivec2(x, y));
      drawnHigh = glm::max(drawnHigh, glm::ivec2(x, y));
    }
  }
  EXPECT_NEAR(drawnLow.x, low.x, 1.0f);
  EXPECT_NEAR(drawnLow.y, low.y, 1.0f);
  EXPECT_NEAR(drawnHigh.x + 1, high.x, 1.0f);
  EXPECT_NEAR(drawnHigh.y + 1, high.y, 1.0f);
  // The middle of each front quad (vertices 2s..2s+3 of the side facing the camera) is drawn.
  const size_t front = 3 * 2 * kStations;
  for (size_t s = 0; s + 1 < kStations; ++s) {
    glm::vec3 middle(0.0f);
    for (size_t k = 0; k < 4; ++k) middle += skinned[front + 2 * s + k] / 4.0f;
    const glm::ivec2 pixel(ToPixel(view, glm::mat4(1.0f), middle));
    EXPECT_TRUE(IsBar(picture, pixel.x, pixel.y)) << "station " << s;
  }
  // The bar's straight tip is gone from where it was at rest.
  const glm::ivec2 restTip(ToPixel(view, glm::mat4(1.0f), {kLength - 0.2f, 0.0f, 0.0f}));
  EXPECT_FALSE(IsBar(picture, restTip.x, restTip.y));
  ExpectMatchesReference(picture, "bar_bent_90.png");
}

INSTANTIATE_TEST_SUITE_P(LinearBlends, BentBar,
                         ::testing::Values(BlendCase{"Bdef2", DeformType::Bdef2},
                                           BlendCase{"Bdef4", DeformType::Bdef4}),
                         [](const auto& test) { return std::string(test.param.name); });

struct TwistCase {
  const char* name;
  DeformType deform;
  float lowestThickness;  // of the bar at the joint, relative to its rest thickness
  float highestThickness;
};

class TwistedBar : public RenderTest, public ::testing::WithParamInterface<TwistCase> {};

// Bone 1 turns 150 degrees about the bar's own axis. Halfway along the blend, a linear mix of
// the two matrices shrinks the cross-section to cos(75 degrees) of its size; blending the
// rotations instead keeps it whole (turned by 75 degrees, it shows at least its rest height).
TEST_P(TwistedBar, KeepsOrLosesItsThicknessAtTheJoint) {
  const ModelData model = BarModel(GetParam().deform);
  const MorphLayout layout = BuildMorphLayout(model);
  Pose pose = MakeRestPose(model, layout);
  const ViewSetup view = Camera({2, 0, -6}, {2, 0, 0}, 35.0f, 96, 96);
  const int jointColumn = int(ToPixel(view, glm::mat4(1.0f), kJoint).x);
  const auto heightAtJoint = [&](const PixelImage& picture) {
    int height = 0;
    for (int y = 0; y < picture.height; ++y) height += IsBar(picture, jointColumn, y) ? 1 : 0;
    return float(height);
  };
  const float restHeight = heightAtJoint(Render(AssetOf(model), pose, view));
  pose.skinning[1] = AboutJoint(150.0f, {1, 0, 0});
  pose.revision = 1;
  const PixelImage twisted = Render(AssetOf(model), pose, view);
  ASSERT_GT(restHeight, 8.0f);
  const float ratio = heightAtJoint(twisted) / restHeight;
  EXPECT_GE(ratio, GetParam().lowestThickness);
  EXPECT_LE(ratio, GetParam().highestThickness);
  ExpectMatchesReference(twisted, std::string("bar_twisted_") + GetParam().name + ".png");
}

// Cases print as their names in test listings.
void PrintTo(const TwistCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Deforms, TwistedBar,
                         ::testing::Values(TwistCase{"Bdef2", DeformType::Bdef2, 0.2f, 0.45f},
                                           TwistCase{"Sdef", DeformType::Sdef, 0.95f, 1.35f},
                                           TwistCase{"Qdef", DeformType::Qdef, 0.95f, 1.35f}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
