// The real models at rest, from the viewer's camera: each matches its kept picture (drawn with
// everything on, shadows and anti-aliasing included), every material with a readable texture
// shows it, a missing texture draws white, and no shader result is NaN.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "assets/model_loader.h"
#include "common/test_models.h"
#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kInSight = 20;  // pixels a material must cover to count as seen

ViewSetup ViewerCamera() {
  return Camera({0, 9, -22}, {0, 10, 0}, 60.0f, kWidth, kHeight, 0.1f, 10000.0f);
}

struct RealModelCase {
  const char* name;
  const char* file;
  // Textured materials too small or too far out of view at rest to show anything: alternative
  // eyes and cheek marks folded away until a morph brings them out, a shelf behind the camera.
  std::vector<size_t> outOfSightAtRest;
};

class RealModel : public RenderTest, public ::testing::WithParamInterface<RealModelCase> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_MODELS(models);
    std::string error;
    ASSERT_TRUE(LoadModelAsset(models / GetParam().file, asset_, error))
        << "cannot load " << GetParam().file << ": " << error;
    layout_ = BuildMorphLayout(*asset_.model);
    pose_ = MakeRestPose(*asset_.model, layout_);
  }

  void Upload() {
    gpu_ = renderer_->Upload(asset_, layout_);
    ASSERT_NE(gpu_, nullptr);
  }
  PixelImage Draw() {
    ++pose_.revision;
    target_->Clear(kBackground);
    renderer_->Draw(*gpu_, pose_, glm::mat4(1.0f), ViewerCamera());
    return ReadFrame();
  }
  // Only material `shown` is drawn, opaque (the others are fully transparent), its outline left
  // out; with `whiteTexture` its texture reads as plain white.
  PixelImage DrawAlone(size_t shown, bool whiteTexture) {
    const std::vector<Material>& materials = asset_.model->materials;
    for (size_t i = 0; i < materials.size(); ++i) {
      pose_.materials[i] = RestMaterialState(materials[i]);
      pose_.materials[i].diffuse.a = i == shown ? 1.0f : 0.0f;
      pose_.materials[i].edgeColor.a = 0.0f;
    }
    if (whiteTexture) {
      pose_.materials[shown].textureMul = glm::vec4(0.0f);
      pose_.materials[shown].textureAdd = glm::vec4(1.0f);
    }
    return Draw();
  }
  // Pixels of the two pictures that differ by more than a rounding error.
  static int Differing(const PixelImage& a, const PixelImage& b) {
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
      for (size_t c = 0; c < 3; ++c) {
        if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 4) {
          ++count;
          break;
        }
      }
    }
    return count;
  }

  ModelAsset asset_;
  MorphLayout layout_;
  Pose pose_;
  std::unique_ptr<GpuModel> gpu_;
};

TEST_P(RealModel, MatchesItsKeptPicture) {
  UseTarget(kWidth, kHeight, ColorFormat::Rgba8, RenderSettings{});
  Upload();
  const PixelImage picture = Draw();
  ExpectNoGlErrors();
  ExpectMatchesReference(HalfSize(picture), std::string("real_") + GetParam().name + ".png");
}

TEST_P(RealModel, ShowsEveryReadableTexture) {
  UseTarget(kWidth, kHeight);
  Upload();
  const std::vector<Material>& materials = asset_.model->materials;
  const PixelImage nothing = DrawAlone(materials.size(), false);
  const std::vector<size_t>& outOfSight = GetParam().outOfSightAtRest;
  for (size_t i = 0; i < materials.size(); ++i) {
    const int32_t texture = materials[i].texture;
    if (texture < 0 || !asset_.textures[static_cast<size_t>(texture)].loaded) continue;
    const PixelImage textured = DrawAlone(i, false);
    const int covered = Differing(DrawAlone(i, true), nothing);
    const std::string name = "material " + std::to_string(i) + " (" +
                             asset_.model->textures[static_cast<size_t>(texture)] + ")";
    if (std::find(outOfSight.begin(), outOfSight.end(), i) != outOfSight.end()) {
      EXPECT_LT(covered, kInSight) << name << " is in sight after all";
      continue;
    }
    EXPECT_GE(covered, kInSight) << name << " is out of sight";
    EXPECT_GT(Differing(textured, DrawAlone(i, true)), covered / 10)
        << name << " looks nearly the same with its texture as without";
  }
}

TEST_P(RealModel, HasNoNaNInItsPicture) {
  UseTarget(kWidth, kHeight, ColorFormat::Rgba32F, RenderSettings{});
  Upload();
  ++pose_.revision;
  target_->Clear(kBackground);
  renderer_->Draw(*gpu_, pose_, glm::mat4(1.0f), ViewerCamera());
  const FloatPixelImage picture = target_->ReadFloatPixels();
  int notFinite = 0;
  for (const glm::vec4& p : picture.rgba) {
    if (!std::isfinite(p.r) || !std::isfinite(p.g) || !std::isfinite(p.b) || !std::isfinite(p.a)) {
      ++notFinite;
    }
  }
  EXPECT_EQ(notFinite, 0);
}

// Cases print as their names in test listings.
void PrintTo(const RealModelCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Models, RealModel,
    ::testing::Values(RealModelCase{"Mei", "mei/mei.pmd", {}},
                      RealModelCase{"GeneLight", "gene_light/Gene_light.pmx", {5, 6, 10}},
                      RealModelCase{"TatamiRoom", "tatami_room/tatami_room.pmd", {19}}),
    [](const auto& test) { return std::string(test.param.name); });

using MeiModel = RealModel;

// Mei's third material names blouse.png, which is not in her folder: it draws as if untextured.
TEST_P(MeiModel, DrawsTheMaterialWithAMissingTextureWhite) {
  UseTarget(kWidth, kHeight);
  Upload();
  const size_t blouse = 2;
  const Material& material = asset_.model->materials.at(blouse);
  ASSERT_GE(material.texture, 0);
  EXPECT_EQ(asset_.model->textures[static_cast<size_t>(material.texture)], "blouse.png");
  EXPECT_FALSE(asset_.textures[static_cast<size_t>(material.texture)].loaded);
  const PixelImage drawn = DrawAlone(blouse, false);
  EXPECT_EQ(Differing(drawn, DrawAlone(blouse, true)), 0);
  // Where it is drawn it is white, or the light grey of its toon ramp's shadow.
  const PixelImage nothing = DrawAlone(asset_.model->materials.size(), false);
  int covered = 0;
  int dark = 0;
  for (size_t i = 0; i < drawn.rgba.size(); i += 4) {
    if (std::equal(&drawn.rgba[i], &drawn.rgba[i + 3], &nothing.rgba[i])) continue;
    ++covered;
    if (*std::min_element(&drawn.rgba[i], &drawn.rgba[i + 3]) < 190) ++dark;
  }
  EXPECT_GT(covered, 300) << "the blouse is in sight";
  EXPECT_LE(dark, covered / 50);
}

INSTANTIATE_TEST_SUITE_P(Mei, MeiModel, ::testing::Values(RealModelCase{"Mei", "mei/mei.pmd", {}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
