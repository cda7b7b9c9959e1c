// The default light on a sphere: the toon ramp alone gives it light and shadow (the ramp's two
// tones, split where the surface turns away from the light), the specular term a highlight.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <ostream>

#include "picture_compare.h"
#include "render/light.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr glm::u8vec4 kLitTone{255, 255, 255, 255};
constexpr glm::u8vec4 kShadowTone{100, 120, 160, 255};
constexpr float kRadius = 1.5f;
const glm::vec3 kEye(0.0f, 0.0f, -6.0f);

Material ToonedMaterial() {
  Material material;
  material.diffuse = glm::vec4(1.0f, 0.5f, 0.25f, 1.0f);
  material.ambient = glm::vec3(0.2f, 0.2f, 0.2f);
  return material;
}

struct ToonSource {
  const char* name;
  bool shared;
  // The sphere turned by its bone: with its normals skinned too, the light stays where it was.
  float boneTurnDegrees;
};

class ToonSphere : public RenderTest, public ::testing::WithParamInterface<ToonSource> {};

TEST_P(ToonSphere, ShowsTheRampsTwoTonesSplitWhereTheLightGrazes) {
  ModelData model;
  Material material = ToonedMaterial();
  std::vector<TextureImage> textures;
  if (GetParam().shared) {
    material.sharedToon = true;
    material.toon = 3;
  } else {
    model.textures = {"ramp.bmp"};
    textures = {TwoToneRamp(kLitTone, kShadowTone)};
    material.toon = 0;
  }
  AddSphere(model, material, glm::vec3(0.0f), kRadius);
  ModelAsset asset = AssetOf(model, textures);
  asset.sharedToons[3] = TwoToneRamp(kLitTone, kShadowTone);
  const ViewSetup view = Camera(kEye, glm::vec3(0.0f), 35.0f, 96, 96);
  const MorphLayout layout = BuildMorphLayout(*asset.model);
  Pose pose = MakeRestPose(*asset.model, layout);
  pose.skinning[0] =
      glm::rotate(glm::mat4(1.0f), glm::radians(GetParam().boneTurnDegrees), glm::vec3(1, 1, 0));
  const PixelImage picture = Render(asset, pose, view);
  ASSERT_FALSE(picture.rgba.empty());

  const glm::vec3 toward = glm::normalize(-kDefaultLight.direction);
  const glm::vec3 base =
      glm::clamp(glm::vec3(material.diffuse) * kDefaultLight.color + material.ambient, 0.0f, 1.0f);
  int lit = 0, shadowed = 0, wrong = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::optional<glm::vec3> n =
          SphereNormalUnderPixel(view, kEye, glm::vec3(0.0f), kRadius, x, y);
      // Away from the silhouette, where the mesh follows the sphere, and from the terminator.
      if (!n || glm::dot(*n, glm::normalize(kEye)) < 0.3f) continue;
      const float lambert = glm::dot(*n, toward);
      if (std::abs(lambert) < 0.15f) continue;
      const glm::vec3 tone = glm::vec3(lambert > 0.0f ? kLitTone : kShadowTone) / 255.0f;
      const glm::ivec3 expected = glm::ivec3(glm::round(base * tone * 255.0f));
      const glm::ivec3 actual(PixelAt(picture, x, y));
      (lambert > 0.0f ? lit : shadowed)++;
      if (glm::any(glm::greaterThan(glm::abs(actual - expected), glm::ivec3(3)))) ++wrong;
    }
  }
  EXPECT_GT(lit, 500);
  EXPECT_GT(shadowed, 500);
  EXPECT_LE(wrong, (lit + shadowed) / 100);
  ExpectMatchesReference(picture, "toon_sphere.png");
}

// Cases print as their names in test listings.
void PrintTo(const ToonSource& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(FromEitherSource, ToonSphere,
                         ::testing::Values(ToonSource{"SharedRamp", true, 0.0f},
                                           ToonSource{"ModelsOwnRamp", false, 0.0f},
                                           ToonSource{"TurnedByItsBone", true, 150.0f}),
                         [](const auto& test) { return std::string(test.param.name); });

// The highlight: specular colour x light colour x max(0, N.H)^power added on top, H halfway
// between the directions to the light and to the eye.
using Specular = RenderTest;

TEST_F(Specular, AddsAHighlightAroundTheHalfwayDirection) {
  ModelData model;
  Material material = FlatMaterial(glm::vec3(0.25f));
  material.specular = glm::vec3(1.0f, 0.8f, 0.6f);
  material.specularPower = 12.0f;
  AddSphere(model, material, glm::vec3(0.0f), kRadius);
  const ViewSetup view = Camera(kEye, glm::vec3(0.0f), 35.0f, 96, 96);
  const PixelImage picture = Render(AssetOf(model), view);
  ASSERT_FALSE(picture.rgba.empty());

  const glm::vec3 toward = glm::normalize(-kDefaultLight.direction);
  int checked = 0, wrong = 0, highlighted = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::optional<glm::vec3> n =
          SphereNormalUnderPixel(view, kEye, glm::vec3(0.0f), kRadius, x, y);
      if (!n || glm::dot(*n, glm::normalize(kEye)) < 0.3f) continue;
      const glm::vec3 halfway = glm::normalize(toward + glm::normalize(kEye - *n * kRadius));
      const float highlight = std::pow(std::max(0.0f, glm::dot(*n, halfway)), 12.0f);
      const glm::vec3 expected = glm::min(
          glm::vec3(0.25f) + material.specular * kDefaultLight.color * highlight, glm::vec3(1.0f));
      const glm::ivec3 difference =
          glm::abs(glm::ivec3(PixelAt(picture, x, y)) - glm::ivec3(glm::round(expected * 255.0f)));
      ++checked;
      if (highlight > 0.5f) ++highlighted;
      if (glm::any(glm::greaterThan(difference, glm::ivec3(4)))) ++wrong;
    }
  }
  EXPECT_GT(highlighted, 30);
  EXPECT_LE(wrong, checked / 100);
}

}  // namespace
}  // namespace gamelib::testing
