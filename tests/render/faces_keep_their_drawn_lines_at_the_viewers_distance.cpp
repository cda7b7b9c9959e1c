// Crisp texture sampling: Mei's eyebrows, drawn a few texels thick on a 512-texel face, seen from
// the viewer's camera at 640 x 480. Their contrast against the skin comes close to that of a
// render at 16 times the pixels scaled down (what the face would show if every texel were
// seen); plain trilinear sampling blurs them well below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "assets/model_loader.h"
#include "common/test_models.h"
#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The right-hand eyebrow at rest from the viewer's camera (pixels, top-left inclusive).
constexpr int kBrowLeft = 322;
constexpr int kBrowTop = 51;
constexpr int kBrowRight = 334;
constexpr int kBrowBottom = 59;

// Spread of luminance in the eyebrow box: its lightest tenth (skin) less its darkest (brow).
float BrowContrast(const PixelImage& picture) {
  std::vector<float> luminance;
  for (int y = kBrowTop; y < kBrowBottom; ++y) {
    for (int x = kBrowLeft; x < kBrowRight; ++x) {
      const glm::ivec4 p = PixelAt(picture, x, y);
      luminance.push_back(0.299f * float(p.r) + 0.587f * float(p.g) + 0.114f * float(p.b));
    }
  }
  std::sort(luminance.begin(), luminance.end());
  return luminance[luminance.size() * 9 / 10] - luminance[luminance.size() / 10];
}

class CrispFace : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (HasFatalFailure()) return;
    REQUIRE_MODELS(models);
    std::string error;
    ASSERT_TRUE(LoadModelAsset(models / "mei/mei.pmd", asset_, error)) << error;
  }

  // Mei at rest on white, `scale` times the viewer's size in each direction.
  PixelImage Face(bool crisp, int scale) {
    RenderSettings settings = PlainSettings();
    settings.crispTextures = crisp;
    UseTarget(kWidth * scale, kHeight * scale, ColorFormat::Rgba8, settings);
    const ViewSetup view =
        Camera({0, 9, -22}, {0, 10, 0}, 60.0f, kWidth * scale, kHeight * scale, 0.1f, 10000.0f);
    const MorphLayout layout = BuildMorphLayout(*asset_.model);
    const Pose pose = MakeRestPose(*asset_.model, layout);
    std::unique_ptr<GpuModel> gpu = renderer_->Upload(asset_, layout);
    target_->Clear(glm::vec4(1.0f));
    renderer_->Draw(*gpu, pose, glm::mat4(1.0f), view);
    PixelImage picture = ReadFrame();
    gpu.reset();
    for (int s = scale; s > 1; s /= 2) picture = HalfSize(picture);
    return picture;
  }

  ModelAsset asset_{};
};

TEST_F(CrispFace, EyebrowsKeepMostOfTheirFullResolutionContrast) {
  const float full = BrowContrast(Face(false, 4));
  const float crisp = BrowContrast(Face(true, 1));
  const float plain = BrowContrast(Face(false, 1));
  EXPECT_GT(crisp, 0.8f * full) << "crisp " << crisp << ", full resolution " << full;
  EXPECT_LT(plain, 0.8f * full) << "plain " << plain << " (the blur this sampling removes)";
  EXPECT_LT(crisp, 1.2f * full) << "no sharper than the face is drawn";
}

}  // namespace
}  // namespace gamelib::testing
