// Anti-aliasing smooths where geometry ends, not what a texture draws: a card of fine noise, one
// texel a pixel, keeps its detail (mean |Laplacian| of its luminance) within 5% of the picture
// drawn without; a tilted flat dark card on a light one comes closer to a picture drawn with four
// samples a pixel (twice the size each way, averaged down) than it does without. A supersampled
// target reads back exactly that average of the picture drawn at its samples' size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 160;
constexpr int kTexels = 128;

float Luminance(const PixelImage& picture, int x, int y) {
  const glm::ivec4 p = PixelAt(picture, x, y);
  return 0.299f * float(p.r) + 0.587f * float(p.g) + 0.114f * float(p.b);
}

// Mean |4c - n - s - e - w| of the luminance over the rectangle [x0, x1) x [y0, y1).
double MeanLaplacian(const PixelImage& picture, int x0, int y0, int x1, int y1) {
  double sum = 0.0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      sum += std::abs(4.0f * Luminance(picture, x, y) - Luminance(picture, x - 1, y) -
                      Luminance(picture, x + 1, y) - Luminance(picture, x, y - 1) -
                      Luminance(picture, x, y + 1));
    }
  }
  return sum / double((x1 - x0) * (y1 - y0));
}

double MeanDifference(const PixelImage& a, const PixelImage& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  }
  return sum / double(a.rgba.size() / 4 * 3);
}

TextureImage Noise() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(0, 255);
  TextureImage image = SolidImage({0, 0, 0, 255}, kTexels, kTexels);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const auto v = static_cast<uint8_t>(level(random));
    image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = v;
  }
  return image;
}

class Smoothing : public RenderTest {
 protected:
  PixelImage Draw(const ModelAsset& asset, bool antiAliasing, int scale, int samplesPerSide = 1) {
    RenderSettings settings = PlainSettings();
    settings.antiAliasing = antiAliasing;
    UseTarget(kSize * scale, kSize * scale, ColorFormat::Rgba8, settings, samplesPerSide);
    return Render(asset, View(scale * samplesPerSide));
  }
  static ViewSetup View(int scale) {
    return Camera({0, 0, -10}, {0, 0, 0}, 40.0f, kSize * scale, kSize * scale);
  }
};

TEST_F(Smoothing, KeepsTheDetailOfATexturedCard) {
  // A card as wide as kTexels pixels at the camera's distance.
  const float half = 0.5f * kTexels / kSize * 2.0f * 10.0f * std::tan(glm::radians(20.0f));
  ModelData model;
  Material card = FlatMaterial(glm::vec3(1.0f));
  card.texture = 0;
  model.textures.push_back("noise.png");
  AddQuad(model, card,
          {glm::vec3(-half, half, 0), {half, half, 0}, {half, -half, 0}, {-half, -half, 0}});
  const ModelAsset asset = AssetOf(model, {Noise()});
  const glm::vec2 corner = ToPixel(View(1), glm::mat4(1.0f), {-half, half, 0});
  const int x0 = static_cast<int>(corner.x) + 4;
  const int y0 = static_cast<int>(corner.y) + 4;
  const int x1 = kSize - x0;
  const int y1 = kSize - y0;
  const double plain = MeanLaplacian(Draw(asset, false, 1), x0, y0, x1, y1);
  const double smoothed = MeanLaplacian(Draw(asset, true, 1), x0, y0, x1, y1);
  EXPECT_GT(plain, 150.0) << "the card shows its noise";
  EXPECT_GE(smoothed, 0.95 * plain) << "smoothed " << smoothed << ", plain " << plain;
}

ModelAsset TiltedCard() {
  ModelData model;
  AddQuad(model, FlatMaterial(glm::vec3(0.9f)),
          {glm::vec3(-5, 5, 0), {5, 5, 0}, {5, -5, 0}, {-5, -5, 0}});
  // A square turned by about 20 degrees, just in front.
  const float c = 2.0f * std::cos(0.35f);
  const float s = 2.0f * std::sin(0.35f);
  AddQuad(model, FlatMaterial(glm::vec3(0.1f)),
          {glm::vec3(-c + s, c + s, -0.1f),
           {c + s, c - s, -0.1f},
           {c - s, -c - s, -0.1f},
           {-c - s, -c + s, -0.1f}});
  return AssetOf(model);
}

TEST_F(Smoothing, BringsAGeometricEdgeCloserToFourSamplesAPixel) {
  const ModelAsset asset = TiltedCard();
  const PixelImage reference = HalfSize(Draw(asset, false, 2));
  const double plain = MeanDifference(Draw(asset, false, 1), reference);
  const double smoothed = MeanDifference(Draw(asset, true, 1), reference);
  EXPECT_GT(plain, 0.5) << "the stair steps differ from the reference";
  EXPECT_LT(smoothed, 0.6 * plain) << "smoothed " << smoothed << ", plain " << plain;
}

TEST_F(Smoothing, SupersampledIsTheMeanOfThePictureDrawnAtTheSamplesSize) {
  const ModelAsset asset = TiltedCard();
  const PixelImage supersampled = Draw(asset, false, 1, 2);
  const PixelImage reference = HalfSize(Draw(asset, false, 2));
  EXPECT_EQ(supersampled.rgba, reference.rgba);
  EXPECT_LT(MeanDifference(supersampled, Draw(asset, false, 1, 4)),
            MeanDifference(Draw(asset, false, 1), Draw(asset, false, 1, 4)))
      << "sixteen samples a pixel are closer to four than one is";
}

}  // namespace
}  // namespace gamelib::testing
