// A model that stands still under a still camera is drawn once and reused: frame after frame,
// with a moving ball throwing its self shadow and ground shadow onto a still floor, the
// picture is the one a renderer drawing everything directly gives, to a level of rounding, also
// after the floor moves and after the camera moves; also where the floor is seen through a
// translucent pane that receives no shadow itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>

#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

constexpr int kSize = 128;
// Soft shadow edges mix the held lit and shadowed colours, each rounded to 8 bits first.
constexpr int kRoundingLevels = 2;

class StillPicture : public RenderTest {
 protected:
  void SetUp() override { UseTarget(kSize, kSize, ColorFormat::Rgba8, Settings(false)); }

  static RenderSettings Settings(bool stillPicture) {
    RenderSettings settings = PlainSettings();
    settings.selfShadow = true;
    settings.groundShadow = true;
    settings.stillPicture = stillPicture;
    return settings;
  }
};

struct Frame {
  glm::vec3 ballPlace;
  glm::vec3 floorPlace;
  glm::vec3 eye;
};

int LargestChannelStep(const PixelImage& a, const PixelImage& b) {
  int largest = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
  }
  return largest;
}

TEST_F(StillPicture, FollowsMovingShadowsAndAnyChangeOfTheStillModelOrCamera) {
  ModelData floor;
  Material plane = FlatMaterial(glm::vec3(0.8f));
  plane.flags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::DoubleSided;
  AddQuad(floor, plane, {glm::vec3(-10, 0, 10), {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}});
  Material post = FlatMaterial(glm::vec3(0.6f, 0.4f, 0.3f));
  post.flags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow;
  AddSphere(floor, post, glm::vec3(3.0f, 1.0f, 3.0f), 1.0f);
  Material glass = FlatMaterial(glm::vec3(0.9f, 0.9f, 0.5f), 0.5f);
  glass.flags = MaterialFlag::DoubleSided;
  AddQuad(floor, glass, {glm::vec3(-6, 0.3f, 6), {6, 0.3f, 6}, {6, 0.3f, -6}, {-6, 0.3f, -6}});
  ModelData ball;
  Material sphere = FlatMaterial(glm::vec3(0.5f));
  sphere.flags =
      MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::GroundShadow;
  AddSphere(ball, sphere, glm::vec3(0.0f, 3.0f, 0.0f), 1.5f);
  const ModelAsset floorAsset = AssetOf(floor);
  const ModelAsset ballAsset = AssetOf(ball);
  const glm::vec3 eye(-8.0f, 7.0f, -2.0f);
  const std::vector<Frame> frames = {{{0, 0, 0}, {0, 0, 0}, eye},
                                     {{0.5f, 0, 0}, {0, 0, 0}, eye},
                                     {{1.0f, 0, -0.5f}, {0, 0, 0}, eye},
                                     {{1.5f, 0, -1}, {0, 0, 0}, eye},
                                     {{1.5f, 0, -1}, {0.5f, 0, 0}, eye},
                                     {{1.0f, 0, -1}, {0.5f, 0, 0}, eye + glm::vec3(0, 1, 0)},
                                     {{0.5f, 0, -1}, {0.5f, 0, 0}, eye + glm::vec3(0, 1, 0)}};

  const auto draw = [&](bool stillPicture) {
    std::unique_ptr<Renderer> renderer = Renderer::Create(Settings(stillPicture));
    const MorphLayout floorLayout = BuildMorphLayout(*floorAsset.model);
    const MorphLayout ballLayout = BuildMorphLayout(*ballAsset.model);
    const Pose floorPose = MakeRestPose(*floorAsset.model, floorLayout);
    const Pose ballPose = MakeRestPose(*ballAsset.model, ballLayout);
    std::unique_ptr<GpuModel> floorGpu = renderer->Upload(floorAsset, floorLayout);
    std::unique_ptr<GpuModel> ballGpu = renderer->Upload(ballAsset, ballLayout);
    std::vector<PixelImage> pictures;
    for (const Frame& frame : frames) {
      const ViewSetup view = Camera(frame.eye, {-1.0f, 1.5f, 0.5f}, 60.0f, kSize, kSize);
      target_->Clear(glm::vec4(0.2f, 0.3f, 0.6f, 1.0f));
      renderer->Submit(*floorGpu, floorPose, glm::translate(glm::mat4(1.0f), frame.floorPlace),
                       view);
      renderer->Submit(*ballGpu, ballPose, glm::translate(glm::mat4(1.0f), frame.ballPlace), view);
      renderer->Flush();
      pictures.push_back(ReadFrame());
    }
    return pictures;
  };
  const std::vector<PixelImage> held = draw(true);
  const std::vector<PixelImage> direct = draw(false);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_LE(LargestChannelStep(held[i], direct[i]), kRoundingLevels) << "frame " << i;
    if (i > 0) {
      EXPECT_GT(LargestChannelStep(held[i], held[i - 1]), 20) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace gamelib::testing
