// A model whose tables contradict each other is refused at upload (and logged) rather than drawn
// out of bounds; bone indices out of range only drop out.
#include <gtest/gtest.h>

#include <ostream>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

// The quad has four vertices, 0 to 3, drawn by one material, so each case below needs to change
// only one table to contradict the rest.
ModelData Quad() {
  ModelData model;
  AddQuad(model, FlatMaterial(glm::vec3(1.0f)), {{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}});
  return model;
}

struct BrokenCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*breakIt)(ModelData&, std::vector<TextureImage>&);
};

class BrokenModel : public RenderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenModel, IsRefused) {
  ModelData model = Quad();
  std::vector<TextureImage> textures;
  // The break has to come before the asset is put together, since the asset takes copies of both
  // the model and the textures. The morph layout is built from the same broken model.
  GetParam().breakIt(model, textures);
  ModelAsset asset;
  asset.textures = textures;
  asset.model = std::make_shared<const ModelData>(model);
  EXPECT_EQ(renderer_->Upload(asset, BuildMorphLayout(model)), nullptr);
}

// Cases print as their names in test listings.
void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.name; }

// Vertex 4 is one past the last, 3. In the texture case the model names one file while the list of
// decoded images stays empty.
INSTANTIATE_TEST_SUITE_P(
    Contradictions, BrokenModel,
    ::testing::Values(
        BrokenCase{"FaceNamesAMissingVertex",
                   [](ModelData& m, std::vector<TextureImage>&) { m.indices[4] = 4; }},
        BrokenCase{"MaterialsDrawMoreIndicesThanThereAre",
                   [](ModelData& m, std::vector<TextureImage>&) { m.materials[0].indexCount = 9; }},
        BrokenCase{"DecodedTexturesMissing",
                   [](ModelData& m, std::vector<TextureImage>&) { m.textures = {"a.png"}; }}),
    [](const auto& test) { return std::string(test.param.name); });

using VertexWithoutBones = RenderTest;

TEST_F(VertexWithoutBones, StaysWhereItIsWhenItsBonesAreOutOfRangeOrNone) {
  ModelData model = Quad();
  for (Vertex& v : model.vertices) {
    v.deform = DeformType::Bdef2;
    // Both weighted slots name no usable bone, so a plain weighted sum of bone matrices would be
    // zero and pull every corner to one point.
    v.bones = {7, -1, -1, -1};
    v.weights = {0.5f, 0.5f, 0.0f, 0.0f};
  }
  const ViewSetup view = Camera({0, 0, -4}, {0, 0, 0}, 40.0f, 96, 96);
  const PixelImage picture = Render(AssetOf(model), view);
  ASSERT_FALSE(picture.rgba.empty());
  // (0.9, 0.9) lies just inside the corner at (1, 1), so a collapsed or shifted quad would leave
  // the background colour here.
  const glm::ivec2 corner(ToPixel(view, glm::mat4(1.0f), {0.9f, 0.9f, 0.0f}));
  EXPECT_EQ(glm::ivec3(PixelAt(picture, corner.x, corner.y)), glm::ivec3(255));
}

}  // namespace
}  // namespace gamelib::testing
