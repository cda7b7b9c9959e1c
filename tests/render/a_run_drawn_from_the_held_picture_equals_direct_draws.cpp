// A stage held as a still picture gives exactly the pixels of drawing it directly, frame for
// frame, while a ball moves over it throwing its shadow through a two-tone toon ramp (whose step
// a blend of lit and shadowed colours would miss), around an outlined post and under a
// translucent pane; also in the frames after the stage moves and after the camera moves. With
// edge smoothing, told where each held frame's depth changed, the smoothing finds edges there
// alone and still gives the pixels of smoothing the direct draws whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>
#include <string>

#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 128;

struct Frame {
  glm::vec3 ballPlace;
  glm::vec3 stagePlace;
  glm::vec3 eye;
};

struct HeldCase {
  const char* name;
  bool selfShadow;
  bool smoothEdges;
};

RenderSettings Settings(const HeldCase& c, bool stillPicture) {
  RenderSettings settings = PlainSettings();
  settings.selfShadow = c.selfShadow;
  settings.groundShadow = true;
  settings.antiAliasing = c.smoothEdges;
  settings.stillPicture = stillPicture;
  return settings;
}

// Pixels that differ at all, and the largest step of a channel.
std::pair<int, int> Differences(const PixelImage& a, const PixelImage& b) {
  int pixels = 0;
  int largest = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int step = 0;
    for (size_t c = 0; c < 4; ++c)
      step = std::max(step, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
    pixels += step > 0 ? 1 : 0;
    largest = std::max(largest, step);
  }
  return {pixels, largest};
}

class HeldPicture : public RenderTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  void SetUp() override {
    UseTarget(kSize, kSize, ColorFormat::Rgba8, Settings(GetParam(), false));
  }
};

TEST_P(HeldPicture, GivesThePixelsOfADirectDrawEveryFrame) {
  constexpr uint8_t kShadowFlags =
      MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::GroundShadow;
  ModelData stage;
  Material floor;
  floor.diffuse = glm::vec4(0.9f, 0.85f, 0.8f, 1.0f);
  floor.ambient = glm::vec3(0.3f);
  floor.toon = 0;
  floor.flags = kShadowFlags | MaterialFlag::DoubleSided;
  stage.textures = {"ramp.bmp"};
  AddQuad(stage, floor, {glm::vec3(-10, 0, 10), {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}});
  Material post = FlatMaterial(glm::vec3(0.6f, 0.4f, 0.3f));
  post.flags = kShadowFlags | MaterialFlag::Edge;
  post.edgeSize = 1.5f;
  AddSphere(stage, post, glm::vec3(3.0f, 1.0f, 3.0f), 1.0f);
  Material glass = FlatMaterial(glm::vec3(0.9f, 0.9f, 0.5f), 0.5f);
  glass.flags = MaterialFlag::DoubleSided;
  AddQuad(stage, glass, {glm::vec3(-6, 0.3f, 6), {-1, 0.3f, 6}, {-1, 0.3f, 1}, {-6, 0.3f, 1}});
  ModelData ball;
  Material sphere = FlatMaterial(glm::vec3(0.5f));
  sphere.flags = kShadowFlags | MaterialFlag::Edge;
  AddSphere(ball, sphere, glm::vec3(0.0f, 3.0f, 0.0f), 1.5f);
  const ModelAsset stageAsset =
      AssetOf(stage, {TwoToneRamp({255, 250, 240, 255}, {150, 120, 130, 255})});
  const ModelAsset ballAsset = AssetOf(ball);
  const glm::vec3 eye(-8.0f, 7.0f, -2.0f);
  const glm::vec3 raised = eye + glm::vec3(0, 1, 0);
  const std::vector<Frame> frames = {{{0, 0, 0}, {0, 0, 0}, eye},
                                     {{0.5f, 0, 0}, {0, 0, 0}, eye},
                                     {{1.0f, 0, -0.5f}, {0, 0, 0}, eye},
                                     {{1.5f, 0, -1}, {0, 0, 0}, eye},
                                     {{2.0f, 0, 1.0f}, {0, 0, 0}, eye},
                                     {{2.0f, 0, 1.0f}, {0.5f, 0, 0}, eye},
                                     {{1.0f, 0, -1}, {0.5f, 0, 0}, raised},
                                     {{-2.0f, 0, 2.0f}, {0.5f, 0, 0}, raised},
                                     {{-3.0f, 0, 2.5f}, {0.5f, 0, 0}, raised}};

  int framesSmoothedInPart = 0;
  const auto draw = [&](bool stillPicture) {
    std::unique_ptr<Renderer> renderer = Renderer::Create(Settings(GetParam(), stillPicture));
    EXPECT_NE(renderer, nullptr);
    const MorphLayout stageLayout = BuildMorphLayout(*stageAsset.model);
    const MorphLayout ballLayout = BuildMorphLayout(*ballAsset.model);
    const Pose stagePose = MakeRestPose(*stageAsset.model, stageLayout);
    const Pose ballPose = MakeRestPose(*ballAsset.model, ballLayout);
    std::unique_ptr<GpuModel> stageGpu = renderer->Upload(stageAsset, stageLayout);
    std::unique_ptr<GpuModel> ballGpu = renderer->Upload(ballAsset, ballLayout);
    std::vector<PixelImage> pictures;
    for (const Frame& frame : frames) {
      const ViewSetup view = Camera(frame.eye, {-1.0f, 1.5f, 0.5f}, 60.0f, kSize, kSize);
      target_->Clear(glm::vec4(0.2f, 0.3f, 0.6f, 1.0f));
      renderer->Submit(*stageGpu, stagePose, glm::translate(glm::mat4(1.0f), frame.stagePlace),
                       view);
      renderer->Submit(*ballGpu, ballPose, glm::translate(glm::mat4(1.0f), frame.ballPlace), view);
      renderer->Flush();
      // The direct draws' frames are smoothed whole.
      if (stillPicture) {
        const FrameDepthChanges changes = renderer->TakeDepthChanges();
        target_->SetDepthChanges(changes);
        if (changes.since != 0) ++framesSmoothedInPart;
      }
      pictures.push_back(target_->ReadPixels());
    }
    return pictures;
  };
  const std::vector<PixelImage> held = draw(true);
  const std::vector<PixelImage> direct = draw(false);
  // Frames 2-4 and 8: the stage is held from the second frame it stands still in, and the first
  // frame drawn from a held picture has no frame from the same picture before it. Under self
  // shadow the picture is drawn again, too, whenever the shadow map's fit follows the ball.
  EXPECT_EQ(framesSmoothedInPart, GetParam().selfShadow ? 1 : 4);
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto [pixels, largest] = Differences(held[i], direct[i]);
    EXPECT_EQ(pixels, 0) << "frame " << i << ": pixels differ by up to " << largest;
    if (i > 0) {
      EXPECT_GT(Differences(held[i], held[i - 1]).second, 20) << "frame " << i << " moved";
    }
  }
}

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

INSTANTIATE_TEST_SUITE_P(ShadowModes, HeldPicture,
                         ::testing::Values(HeldCase{"SelfShadow", true, false},
                                           HeldCase{"GroundShadow", false, false},
                                           HeldCase{"SelfShadowSmoothed", true, true},
                                           HeldCase{"GroundShadowSmoothed", false, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace gamelib::testing
