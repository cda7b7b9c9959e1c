// Sphere maps are looked up by the view-space normal (left of the sphere reads the map's left,
// top reads its top) and add to or multiply the colour; a sub-texture map is read through the
// first additional UV like an ordinary texture.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr float kRadius = 1.5f;
const glm::vec3 kEye(0.0f, 0.0f, -6.0f);
constexpr glm::ivec3 kBase{128, 128, 128};

// Quadrants: top-left red, top-right green, bottom-left blue, bottom-right grey.
TextureImage QuadrantImage() {
  TextureImage image = SolidImage({0, 0, 0, 255}, 64, 64);
  const glm::u8vec4 colors[4] = {
      {200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}, {200, 200, 200, 255}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const glm::u8vec4 c = colors[(y / 32) * 2 + x / 32];
      std::copy_n(&c[0], 4, &image.rgba[size_t(y * 64 + x) * 4]);
    }
  }
  return image;
}

glm::ivec3 QuadrantColor(bool left, bool top) {
  if (top) return left ? glm::ivec3(200, 0, 0) : glm::ivec3(0, 200, 0);
  return left ? glm::ivec3(0, 0, 200) : glm::ivec3(200, 200, 200);
}

struct SphereCase {
  const char* name;
  SphereMode mode;
  glm::ivec3 (*expected)(glm::ivec3 base, glm::ivec3 sphere);
};

class SphereMap : public RenderTest, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SphereMap, CombinesTheMapsQuadrantFacingEachWayWithTheColour) {
  ModelData model;
  model.textures = {"quadrants.spa"};
  Material material = FlatMaterial(glm::vec3(kBase) / 255.0f);
  material.sphereTexture = 0;
  material.sphereMode = GetParam().mode;
  AddSphere(model, material, glm::vec3(0.0f), kRadius);
  const ViewSetup view = Camera(kEye, glm::vec3(0.0f), 35.0f, 96, 96);
  const PixelImage picture = Render(AssetOf(model, {QuadrantImage()}), view);
  ASSERT_FALSE(picture.rgba.empty());

  int checked = 0, wrong = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::optional<glm::vec3> n =
          SphereNormalUnderPixel(view, kEye, glm::vec3(0.0f), kRadius, x, y);
      // The camera looks along +Z from the front, so view and world normals agree.
      if (!n || -n->z < 0.5f || std::abs(n->x) < 0.2f || std::abs(n->y) < 0.2f) continue;
      const glm::ivec3 sphere = QuadrantColor(n->x<0.0f, n->y> 0.0f);
      const glm::ivec3 expected = GetParam().expected(kBase, sphere);
      const glm::ivec3 actual(PixelAt(picture, x, y));
      ++checked;
      if (glm::any(glm::greaterThan(glm::abs(actual - expected), glm::ivec3(4)))) ++wrong;
    }
  }
  EXPECT_GT(checked, 1000);
  EXPECT_LE(wrong, checked / 100);
  ExpectMatchesReference(picture, std::string("sphere_map_") + GetParam().name + ".png");
}

// Cases print as their names in test listings.
void PrintTo(const SphereCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Modes, SphereMap,
                         ::testing::Values(SphereCase{"Add", SphereMode::Add,
                                                      [](glm::ivec3 base, glm::ivec3 sphere) {
                                                        return glm::min(base + sphere,
                                                                        glm::ivec3(255));
                                                      }},
                                           SphereCase{"Multiply", SphereMode::Multiply,
                                                      [](glm::ivec3 base, glm::ivec3 sphere) {
                                                        return (base * sphere + 127) / 255;
                                                      }}),
                         [](const auto& test) { return std::string(test.param.name); });

// A quad showing the quadrant image, through its UV or through the first additional UV: the
// image's top-left lands at the quad's top-left corner, as the files store UVs.
struct TexturedQuadCase {
  const char* name;
  bool asSubTexture;
};

class TexturedQuad : public RenderTest, public ::testing::WithParamInterface<TexturedQuadCase> {};

TEST_P(TexturedQuad, ShowsTheImageTopLeftAtItsTopLeft) {
  ModelData model;
  model.additionalUvCount = 1;
  model.textures = {"quadrants.png"};
  Material material = FlatMaterial(glm::vec3(1.0f));
  if (GetParam().asSubTexture) {
    material.sphereTexture = 0;
    material.sphereMode = SphereMode::SubTexture;
  } else {
    material.texture = 0;
  }
  AddQuad(model, material, {{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}});
  const ViewSetup view = Camera({0, 0, -4}, {0, 0, 0}, 40.0f, 96, 96);
  const PixelImage picture = Render(AssetOf(model, {QuadrantImage()}), view);
  ASSERT_FALSE(picture.rgba.empty());
  for (const auto& [point, left, top] : {std::tuple{glm::vec3(-0.5f, 0.5f, 0), true, true},
                                         {glm::vec3(0.5f, 0.5f, 0), false, true},
                                         {glm::vec3(-0.5f, -0.5f, 0), true, false},
                                         {glm::vec3(0.5f, -0.5f, 0), false, false}}) {
    const glm::ivec2 pixel(ToPixel(view, glm::mat4(1.0f), point));
    EXPECT_EQ(glm::ivec3(PixelAt(picture, pixel.x, pixel.y)), QuadrantColor(left, top))
        << "at " << point.x << ", " << point.y;
  }
}

// Cases print as their names in test listings.
void PrintTo(const TexturedQuadCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Lookups, TexturedQuad,
                         ::testing::Values(TexturedQuadCase{"Texture", false},
                                           TexturedQuadCase{"SubTextureSphere", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
