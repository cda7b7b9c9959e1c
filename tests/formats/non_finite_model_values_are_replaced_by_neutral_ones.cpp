// NaN and infinities anywhere in a model are replaced by values that pose and draw sanely, and
// the one-line description says what was replaced; a clean model is left as it is.
#include <gtest/gtest.h>

#include <limits>

#include "common/fixtures.h"
#include "formats/model_repair.h"

namespace gamelib {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ModelRepair, LeavesAFiniteModelAsItIs) {
  ModelData model = testing::MakeQuadModel();
  const ModelData before = model;
  EXPECT_EQ(RepairNonFiniteValues(model), "");
  EXPECT_EQ(model, before);
}

TEST(ModelRepair, ReplacesEachKindOfValueByItsNeutralOne) {
  ModelData model = testing::MakeQuadModel();
  const int32_t child = testing::AddBone(model, "child", {0.0f, 1.0f, 0.0f}, 0);
  model.bones[0].position = {1.0f, 2.0f, 3.0f};
  model.bones[child].position.x = kInf;
  model.bones[child].flags |= BoneFlag::FixedAxis;
  model.bones[child].fixedAxis = glm::vec3(kNaN);
  Vertex& v = model.vertices[1];
  v.normal.z = kNaN;
  v.deform = DeformType::Sdef;
  v.bones = {0, child, -1, -1};
  v.weights = {kNaN, 0.5f, 0.0f, 0.0f};
  model.materials[0].diffuse.a = kNaN;
  Morph morph;
  morph.vertexOffsets = {{2, glm::vec3(0.0f, -kInf, 0.0f)}};
  model.morphs = {morph};
  Morph multiply;
  multiply.type = MorphType::Material;
  MaterialMorphOffset offset;
  offset.diffuse = glm::vec4(kNaN);
  multiply.materialOffsets = {offset};
  model.morphs.push_back(multiply);

  EXPECT_EQ(RepairNonFiniteValues(model),
            "2 other vertex values, 1 material value, 2 bone values, 2 morph offsets");
  EXPECT_EQ(model.bones[child].position, model.bones[0].position);
  EXPECT_EQ(model.bones[child].flags & BoneFlag::FixedAxis, 0);
  EXPECT_EQ(v.normal, glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(v.deform, DeformType::Bdef1);
  EXPECT_EQ(v.bones, (std::array<int32_t, 4>{0, -1, -1, -1}));
  EXPECT_EQ(v.weights, (std::array<float, 4>{1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(model.materials[0].diffuse, Material{}.diffuse);
  EXPECT_EQ(model.morphs[0].vertexOffsets[0].offset, glm::vec3(0.0f));
  EXPECT_EQ(model.morphs[1].materialOffsets[0].diffuse, glm::vec4(1.0f));
}

// A finite position farther out than any model reaches would still draw a sliver across the stage.
TEST(ModelRepair, HidesTheFacesOfAVertexFarBeyondAnyModel) {
  ModelData model = testing::MakeQuadModel();
  model.vertices[0].position.x = 3.0e38f;
  model.vertices[1].position.y = -5.0e4f;  // large, as stages are, but kept
  const std::string description = RepairNonFiniteValues(model);
  EXPECT_EQ(description.rfind("1 vertex position (", 0), 0u) << description;
  EXPECT_EQ(model.vertices[0].position, glm::vec3(0.0f));
  EXPECT_EQ(model.vertices[1].position.y, -5.0e4f);
  for (size_t face = 0; face + 2 < model.indices.size(); face += 3) {
    const uint32_t* corners = &model.indices[face];
    if (corners[0] == 0 || corners[1] == 0 || corners[2] == 0) {
      EXPECT_TRUE(corners[0] == corners[1] && corners[1] == corners[2]) << "face " << face / 3;
    }
  }
}

}  // namespace
}  // namespace gamelib
