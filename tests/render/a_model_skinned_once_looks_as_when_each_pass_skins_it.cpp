// Skinning once per frame (on the CPU, into the copy every pass reads) and skinning in each pass's
// vertex shader are two writings of the same deforms: a posed, morphed model draws the same
// picture either way, for every deform and every kind of vertex delta.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

// Four colours, one per quadrant, so that a moved UV shows.
TextureImage QuadrantImage() {
  TextureImage image = SolidImage({0, 0, 0, 255}, 64, 64);
  const glm::u8vec4 colors[4] = {
      {220, 30, 30, 255}, {30, 220, 30, 255}, {30, 30, 220, 255}, {220, 220, 220, 255}};
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const glm::u8vec4 c = colors[(y / 32) * 2 + x / 32];
      std::copy_n(&c[0], 4, &image.rgba[size_t(y * 64 + x) * 4]);
    }
  }
  return image;
}

struct DeformCase {
  const char* name;
  DeformType deform;
};

// Cases print as their names in test listings.
void PrintTo(const DeformCase& c, std::ostream* out) { *out << c.name; }

class SkinnedOnce : public RenderTest, public ::testing::WithParamInterface<DeformCase> {};

// Two quads on two bones, the right-hand vertices following bone 1 most: one shows the texture,
// the other the texture as a sub-texture sphere map. Bone 1 turns, and morphs move a corner, a UV
// and an additional UV.
TEST_P(SkinnedOnce, DrawsWhatEachPassSkinningDraws) {
  ModelData model;
  model.additionalUvCount = 1;
  model.textures = {"quadrants.png"};
  Bone second;
  second.name = "second";
  second.position = {0.0f, 0.0f, 0.0f};
  second.parent = 0;
  Material textured = FlatMaterial(glm::vec3(1.0f));
  textured.texture = 0;
  textured.flags = MaterialFlag::DoubleSided;
  Material subTexture = textured;
  subTexture.texture = -1;
  subTexture.sphereTexture = 0;
  subTexture.sphereMode = SphereMode::SubTexture;
  AddQuad(model, textured, {{{-2, 1, 0}, {-0.2f, 1, 0}, {-0.2f, -1, 0}, {-2, -1, 0}}});
  AddQuad(model, subTexture, {{{0.2f, 1, 0}, {2, 1, 0}, {2, -1, 0}, {0.2f, -1, 0}}});
  model.bones.push_back(second);
  for (Vertex& v : model.vertices) {
    const float toSecond = glm::clamp((v.position.x + 2.0f) / 4.0f, 0.0f, 1.0f);
    v.deform = GetParam().deform;
    v.bones = {0, 1, -1, -1};
    v.weights = {1.0f - toSecond, toSecond, 0.0f, 0.0f};
    v.sdefC = glm::vec3(0.0f);
    v.sdefR0 = glm::vec3(-1.0f, 0.0f, 0.0f);
    v.sdefR1 = glm::vec3(1.0f, 0.0f, 0.0f);
  }
  Morph corner;
  corner.type = MorphType::Vertex;
  corner.vertexOffsets = {{1, glm::vec3(0.4f, 0.5f, 0.0f)}};
  Morph uv;
  uv.type = MorphType::Uv;
  uv.uvOffsets = {{0, glm::vec4(0.3f, 0.2f, 0.0f, 0.0f)}};
  Morph subUv;
  subUv.type = MorphType::AdditionalUv1;
  subUv.uvOffsets = {{6, glm::vec4(-0.3f, -0.4f, 0.0f, 0.0f)}};
  model.morphs = {corner, uv, subUv};

  const ModelAsset asset = AssetOf(model, {QuadrantImage()});
  const MorphLayout layout = BuildMorphLayout(model);
  Pose pose = MakeRestPose(model, layout);
  const ViewSetup view = Camera({0, 0, -6}, {0, 0, 0}, 45.0f, 96, 96);
  const PixelImage rest = Render(asset, pose, view);

  pose.skinning[1] = glm::rotate(glm::mat4(1.0f), glm::radians(40.0f), glm::vec3(0, 1, 1));
  pose.positionDeltas[static_cast<size_t>(layout.slotOfVertex[1])] = glm::vec4(0.4f, 0.5f, 0, 0);
  pose.uvDeltas[static_cast<size_t>(layout.slotOfVertex[0])] = glm::vec4(0.3f, 0.2f, 0, 0);
  pose.additionalUvDeltas[static_cast<size_t>(layout.slotOfVertex[6])] =
      glm::vec4(-0.3f, -0.4f, 0, 0);
  pose.morphsActive = true;
  pose.revision = 1;
  const PixelImage once = Render(asset, pose, view);
  RenderSettings eachPass = PlainSettings();
  eachPass.sharedSkinning = false;
  UseTarget(96, 96, ColorFormat::Rgba8, eachPass);
  const PixelImage byEachPass = Render(asset, pose, view);
  ASSERT_FALSE(once.rgba.empty());
  ASSERT_EQ(once.rgba.size(), byEachPass.rgba.size());

  int moved = 0, differing = 0;
  for (size_t i = 0; i < once.rgba.size(); i += 4) {
    int restDifference = 0, difference = 0;
    for (size_t c = 0; c < 3; ++c) {
      restDifference = std::max(restDifference, std::abs(int(once.rgba[i + c]) - rest.rgba[i + c]));
      difference = std::max(difference, std::abs(int(once.rgba[i + c]) - byEachPass.rgba[i + c]));
    }
    moved += restDifference > 8 ? 1 : 0;
    differing += difference > 2 ? 1 : 0;
  }
  EXPECT_GT(moved, 300) << "the pose changes the picture";
  EXPECT_EQ(differing, 0) << "pixels that differ by more than rounding";
}

INSTANTIATE_TEST_SUITE_P(Deforms, SkinnedOnce,
                         ::testing::Values(DeformCase{"Bdef2", DeformType::Bdef2},
                                           DeformCase{"Sdef", DeformType::Sdef},
                                           DeformCase{"Qdef", DeformType::Qdef}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
