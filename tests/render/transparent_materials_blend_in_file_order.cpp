// Materials blend over what was drawn before them, in the model's order, with depth test and
// depth writes on: a translucent material drawn after a nearer one is hidden where they overlap.
#include <gtest/gtest.h>

#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

const glm::vec3 kRed(1.0f, 0.0f, 0.0f);
const glm::vec3 kGreen(0.0f, 1.0f, 0.0f);

struct OrderCase {
  const char* name;
  float firstDepth;   // z of material 0's quad (red, left)
  float secondDepth;  // z of material 1's quad (green, right)
  glm::vec3 overlap;  // expected colour where they overlap
};

glm::vec3 Over(glm::vec3 top, glm::vec3 below) { return 0.5f * top + 0.5f * below; }

class Blending : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(Blending, HalfTransparentQuadsShowWhatWasDrawnBeforeThem) {
  const OrderCase& order = GetParam();
  ModelData model;
  const float a = order.firstDepth;
  const float b = order.secondDepth;
  AddQuad(model, FlatMaterial(kRed, 0.5f),
          {{{-1.5f, 1, a}, {0.5f, 1, a}, {0.5f, -1, a}, {-1.5f, -1, a}}});
  AddQuad(model, FlatMaterial(kGreen, 0.5f),
          {{{-0.5f, 1, b}, {1.5f, 1, b}, {1.5f, -1, b}, {-0.5f, -1, b}}});
  const ViewSetup view = Camera({0, 0, -5}, {0, 0, 0}, 50.0f, 96, 96);
  const PixelImage picture = Render(AssetOf(model), view);
  ASSERT_FALSE(picture.rgba.empty());

  const glm::vec3 background(kBackground);
  const auto colorAt = [&](float x) {
    const glm::ivec2 p(ToPixel(view, glm::mat4(1.0f), {x, 0.0f, 0.0f}));
    return glm::ivec3(PixelAt(picture, p.x, p.y));
  };
  const auto bytes = [](glm::vec3 c) { return glm::ivec3(glm::round(c * 255.0f)); };
  const auto near = [](glm::ivec3 actual, glm::ivec3 expected) {
    return glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::ivec3(2)));
  };
  EXPECT_TRUE(near(colorAt(-1.1f), bytes(Over(kRed, background)))) << "red alone";
  EXPECT_TRUE(near(colorAt(1.1f), bytes(Over(kGreen, background)))) << "green alone";
  const glm::ivec3 overlap = colorAt(0.0f);
  EXPECT_TRUE(near(overlap, bytes(order.overlap)))
      << "overlap " << overlap.r << " " << overlap.g << " " << overlap.b;
  ExpectMatchesReference(picture, std::string("blending_") + order.name + ".png");
}

const glm::vec3 kBackgroundColor(kBackground);
// Cases print as their names in test listings.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    DrawOrder, Blending,
    ::testing::Values(
        // Material 1 is nearer: it blends over material 0 blended over the background.
        OrderCase{"LaterInFront", 0.5f, 0.0f, Over(kGreen, Over(kRed, kBackgroundColor))},
        // Material 1 is behind material 0, which already wrote its depth: it is not seen there.
        OrderCase{"LaterBehind", 0.0f, 0.5f, Over(kRed, kBackgroundColor)}),
    [](const auto& test) { return std::string(test.param.name); });

// Back faces are culled unless the material is double-sided.
struct SideCase {
  const char* name;
  bool doubleSided;
  float eyeZ;
  bool drawn;
};

class Culling : public RenderTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(Culling, AOneSidedQuadIsSeenOnlyFromTheFront) {
  ModelData model;
  Material material = FlatMaterial(kRed);
  if (GetParam().doubleSided) material.flags = MaterialFlag::DoubleSided;
  AddQuad(model, material, {{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}});
  const ViewSetup view = Camera({0, 0, GetParam().eyeZ}, {0, 0, 0}, 40.0f, 96, 96);
  const PixelImage picture = Render(AssetOf(model), view);
  ASSERT_FALSE(picture.rgba.empty());
  const glm::ivec3 centre(PixelAt(picture, 48, 48));
  const glm::ivec3 expected = GetParam().drawn
                                  ? glm::ivec3(255, 0, 0)
                                  : glm::ivec3(glm::round(glm::vec3(kBackground) * 255.0f));
  EXPECT_EQ(centre, expected);
}

// Cases print as their names in test listings.
void PrintTo(const SideCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(Sides, Culling,
                         ::testing::Values(SideCase{"OneSidedFront", false, -4.0f, true},
                                           SideCase{"OneSidedBehind", false, 4.0f, false},
                                           SideCase{"DoubleSidedFront", true, -4.0f, true},
                                           SideCase{"DoubleSidedBehind", true, 4.0f, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
