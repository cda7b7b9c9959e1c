// Self shadow through the shadow map: a sphere above a plane shades the plane where the light
// cannot reach it and shades its own side turned from the light, without acne on the lit side;
// a material that does not receive stays lit, one that does not cast throws no shadow, and a
// scene whose motion keys self shadow off has none. Over frames, what stands still keeps its
// shadow and what moves takes its shadow along.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <ostream>

#include "picture_compare.h"
#include "render/light.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 128;
constexpr float kGrey = 0.8f;        // the plane
constexpr float kSphereGrey = 0.5f;  // the sphere
constexpr float kRadius = 1.5f;
const glm::vec3 kCentre(0.0f, 3.0f, 0.0f);
// From the side the light leaves: the sphere's lit and shaded halves and its shadow in sight.
const glm::vec3 kEye(-8.0f, 7.0f, -2.0f);

struct ShadowCase {
  const char* name;
  bool sphereCasts;
  bool planeReceives;
  bool planeShadowed;
  bool keyedOn = true;  // what the scene's self-shadow state says
};

class SelfShadowScene : public RenderTest {
 protected:
  void SetUp() override {
    RenderSettings settings = PlainSettings();
    settings.selfShadow = true;
    UseTarget(kSize, kSize, ColorFormat::Rgba8, settings);
  }
};

class SelfShadow : public SelfShadowScene, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SelfShadow, SphereShadesThePlaneAndItsOwnFarSide) {
  ModelData model;
  Material plane = FlatMaterial(glm::vec3(kGrey));
  plane.flags = MaterialFlag::CastShadow | MaterialFlag::DoubleSided;
  if (GetParam().planeReceives) plane.flags |= MaterialFlag::ReceiveShadow;
  AddQuad(model, plane, {glm::vec3(-10, 0, 10), {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}});
  // No toon ramp: without self shadow the sphere would be one flat colour all round.
  Material sphere = FlatMaterial(glm::vec3(kSphereGrey));
  sphere.flags = MaterialFlag::ReceiveShadow;
  if (GetParam().sphereCasts) sphere.flags |= MaterialFlag::CastShadow;
  AddSphere(model, sphere, kCentre, kRadius);
  const ViewSetup view = Camera(kEye, {-1.0f, 1.5f, 0.5f}, 60.0f, kSize, kSize);
  renderer_->SetSelfShadow({GetParam().keyedOn, SelfShadowState{}.reach});
  const PixelImage picture = Render(AssetOf(model), view);
  const bool sphereShades = GetParam().sphereCasts && GetParam().keyedOn;

  const auto grey = [](float value, bool shaded) {
    return static_cast<int>(value * (shaded ? kNoToonShadowColor.r : 1.0f) * 255.0f + 0.5f);
  };
  // The plane in the middle of the sphere's shadow along the light (the shadow of its centre,
  // moved on along the light's way so that the sphere does not hide it), and far from it.
  const glm::vec3 d = glm::normalize(kDefaultLight.direction);
  const glm::vec3 shadowCentre = kCentre - d * (kCentre.y / d.y);
  const glm::vec3 inShadow = shadowCentre + 0.8f * glm::normalize(glm::vec3(d.x, 0.0f, d.z));
  for (const auto& [point, shaded, what] :
       {std::tuple{inShadow, GetParam().planeShadowed, "the plane in the sphere's shadow"},
        std::tuple{glm::vec3(-4.0f, 0.0f, -3.0f), false, "the plane in the open"}}) {
    const glm::vec2 pixel = ToPixel(view, glm::mat4(1.0f), point);
    ASSERT_TRUE(pixel.x >= 0 && pixel.y >= 0 && pixel.x < kSize && pixel.y < kSize) << what;
    EXPECT_NEAR(PixelAt(picture, int(pixel.x), int(pixel.y)).g, grey(kGrey, shaded), 3) << what;
  }

  // The sphere: lit where it faces the light, shaded (when it casts) where it faces away, a soft
  // band between.
  const glm::vec3 toward = -d;  // the light's own way, from the surface
  int litSeen = 0;
  int shadedSeen = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const auto normal = SphereNormalUnderPixel(view, kEye, kCentre, kRadius, x, y);
      if (!normal) continue;
      const float facing = glm::dot(*normal, toward);
      const int g = PixelAt(picture, x, y).g;
      if (facing > 0.25f) {
        ++litSeen;
        EXPECT_NEAR(g, grey(kSphereGrey, false), 2) << "lit side at " << x << ", " << y;
      } else if (facing < -0.5f) {
        ++shadedSeen;
        EXPECT_NEAR(g, grey(kSphereGrey, sphereShades), 2) << "far side at " << x << ", " << y;
      }
    }
  }
  EXPECT_GT(litSeen, 100);
  EXPECT_GT(shadedSeen, 100);
}

// Cases print as their names in test listings.
void PrintTo(const ShadowCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Flags, SelfShadow,
                         ::testing::Values(ShadowCase{"CastingAndReceiving", true, true, true},
                                           ShadowCase{"PlaneNotReceiving", true, false, false},
                                           ShadowCase{"SphereNotCasting", false, true, false},
                                           ShadowCase{"KeyedOff", true, true, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The shadow map keeps what stands still from one frame to the next: frames of an unchanged
// scene are the same picture, and when one model moves its shadow moves with it, as a renderer
// drawing that scene first would show it.
using SelfShadowOverFrames = SelfShadowScene;

TEST_F(SelfShadowOverFrames, StillCastersKeepTheirShadowAndMovedOnesMoveIt) {
  ModelData floor;
  Material plane = FlatMaterial(glm::vec3(kGrey));
  plane.flags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::DoubleSided;
  AddQuad(floor, plane, {glm::vec3(-10, 0, 10), {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}});
  ModelData ball;
  Material sphere = FlatMaterial(glm::vec3(kSphereGrey));
  sphere.flags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow;
  AddSphere(ball, sphere, kCentre, kRadius);
  const ModelAsset floorAsset = AssetOf(floor);
  const ModelAsset ballAsset = AssetOf(ball);
  const ViewSetup view = Camera(kEye, {-1.0f, 1.5f, 0.5f}, 60.0f, kSize, kSize);
  const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0.0f, -1.0f));

  const auto frames = [&](const std::vector<glm::mat4>& ballPlaces) {
    RenderSettings settings = PlainSettings();
    settings.selfShadow = true;
    std::unique_ptr<Renderer> renderer = Renderer::Create(settings);
    const MorphLayout floorLayout = BuildMorphLayout(*floorAsset.model);
    const MorphLayout ballLayout = BuildMorphLayout(*ballAsset.model);
    const Pose floorPose = MakeRestPose(*floorAsset.model, floorLayout);
    const Pose ballPose = MakeRestPose(*ballAsset.model, ballLayout);
    std::unique_ptr<GpuModel> floorGpu = renderer->Upload(floorAsset, floorLayout);
    std::unique_ptr<GpuModel> ballGpu = renderer->Upload(ballAsset, ballLayout);
    std::vector<PixelImage> pictures;
    for (const glm::mat4& place : ballPlaces) {
      target_->Clear(kBackground);
      renderer->Submit(*floorGpu, floorPose, glm::mat4(1.0f), view);
      renderer->Submit(*ballGpu, ballPose, place, view);
      renderer->Flush();
      pictures.push_back(ReadFrame());
    }
    return pictures;
  };
  const glm::mat4 rest(1.0f);
  const std::vector<PixelImage> still = frames({rest, rest, rest, moved});
  const std::vector<PixelImage> movedFirst = frames({moved});
  EXPECT_EQ(still[1].rgba, still[0].rgba);
  EXPECT_EQ(still[2].rgba, still[0].rgba);
  EXPECT_NE(still[3].rgba, still[0].rgba);
  EXPECT_EQ(still[3].rgba, movedFirst[0].rgba);
}

}  // namespace
}  // namespace gamelib::testing
