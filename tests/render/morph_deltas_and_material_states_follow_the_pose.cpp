// What a pose changes besides bones: vertex-morph deltas (fetched by the vertex's morph slot)
// and the materials' state. The renderer uploads them again only when the pose's revision moves.
#include <gtest/gtest.h>

#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

const glm::ivec3 kWhite(255, 255, 255);

// Model, layout, pose and GPU model live as long as the fixture, so successive draws in one test
// reuse a single upload and can show what a pose change sends again.
class PoseUpload : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // code below would go on to use renderer_.
    if (HasFatalFailure()) return;
    AddQuad(model_, FlatMaterial(glm::vec3(1.0f)),
            {{{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}});
    // A morph moving the top-right corner (vertex 1) up and right.
    Morph morph;
    morph.type = MorphType::Vertex;
    // At full weight the corner goes from (1, 1) to (1.8, 1.8), and the quad then covers (1.3,
    // 1.3), which lies outside it at rest.
    morph.vertexOffsets = {{1, glm::vec3(0.8f, 0.8f, 0.0f)}};
    model_.morphs = {morph};
    asset_ = AssetOf(model_);
    layout_ = BuildMorphLayout(model_);
    pose_ = MakeRestPose(model_, layout_);
    gpu_ = renderer_->Upload(asset_, layout_);
    ASSERT_NE(gpu_, nullptr);
  }
  void TearDown() override { gpu_.reset(); }

  // Clears first, so a pixel left by an earlier draw cannot pass for this one's.
  glm::ivec3 Draw(glm::vec3 point) {
    target_->Clear(kBackground);
    renderer_->Draw(*gpu_, pose_, glm::mat4(1.0f), view_);
    const PixelImage picture = ReadFrame();
    const glm::ivec2 pixel(ToPixel(view_, glm::mat4(1.0f), point));
    return glm::ivec3(PixelAt(picture, pixel.x, pixel.y));
  }

  ModelData model_;
  ModelAsset asset_;
  MorphLayout layout_;
  Pose pose_;
  std::unique_ptr<GpuModel> gpu_;
  const ViewSetup view_ = Camera({0, 0, -5}, {0, 0, 0}, 50.0f, 96, 96);
};

TEST_F(PoseUpload, AMorphedCornerMovesOnlyWhenThePoseSaysSo) {
  const glm::vec3 beyondCorner(1.3f, 1.3f, 0.0f);
  const glm::ivec3 background = glm::ivec3(glm::round(glm::vec3(kBackground) * 255.0f));
  EXPECT_EQ(Draw(beyondCorner), background) << "at rest";

  // Written by hand in place of evaluating the morph; slot 0 belongs to vertex 1, the only vertex
  // that a morph moves.
  pose_.positionDeltas[0] = glm::vec4(0.8f, 0.8f, 0.0f, 0.0f);
  pose_.morphsActive = true;
  EXPECT_EQ(Draw(beyondCorner), background) << "same revision: nothing is uploaded";

  ++pose_.revision;
  EXPECT_EQ(Draw(beyondCorner), kWhite) << "morphed";

  // The delta stays in the pose, so the corner returns to rest through the flag alone.
  pose_.morphsActive = false;
  ++pose_.revision;
  EXPECT_EQ(Draw(beyondCorner), background) << "morphs off again";
}

TEST_F(PoseUpload, MaterialStateComesFromThePose) {
  pose_.materials[0].ambient = glm::vec3(0.0f, 1.0f, 0.0f);
  ++pose_.revision;
  EXPECT_EQ(Draw(glm::vec3(0.0f)), glm::ivec3(0, 255, 0));
  pose_.materials[0].diffuse.a = 0.0f;  // hidden altogether
  ++pose_.revision;
  EXPECT_EQ(Draw(glm::vec3(0.0f)), glm::ivec3(glm::round(glm::vec3(kBackground) * 255.0f)));
}

}  // namespace
}  // namespace gamelib::testing
