// The GL state passes draw with is a value one owner applies: what it applies is what the context
// then holds, and after a frame with every pass the context is back in the default state, so
// that nothing a pass set is seen by what draws next.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <ostream>

#include "render/gl_name.h"
#include "render/gl_state.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

bool HasClipControl() {
  return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
}

GLint Integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

float Float(GLenum name) {
  GLfloat value = 0.0f;
  glGetFloatv(name, &value);
  return value;
}

// What the context holds, read back field by field (polygon mode aside: core contexts need not
// answer for it).
GlState ContextState(const GlState& polygonModeFrom) {
  GlState s;
  s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
  s.blendFunc = {static_cast<GLenum>(Integer(GL_BLEND_SRC_RGB)),
                 static_cast<GLenum>(Integer(GL_BLEND_DST_RGB)),
                 static_cast<GLenum>(Integer(GL_BLEND_SRC_ALPHA)),
                 static_cast<GLenum>(Integer(GL_BLEND_DST_ALPHA))};
  s.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
  s.depthWrite = Integer(GL_DEPTH_WRITEMASK) != 0;
  s.depthFunc = static_cast<GLenum>(Integer(GL_DEPTH_FUNC));
  s.cullFace = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
  s.cullSide = static_cast<GLenum>(Integer(GL_CULL_FACE_MODE));
  s.frontFace = static_cast<GLenum>(Integer(GL_FRONT_FACE));
  s.zeroToOneDepth = HasClipControl() && Integer(GL_CLIP_DEPTH_MODE) == GL_ZERO_TO_ONE;
  s.stencil.test = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
  s.stencil.func = static_cast<GLenum>(Integer(GL_STENCIL_FUNC));
  s.stencil.reference = Integer(GL_STENCIL_REF);
  s.stencil.readMask = static_cast<GLuint>(Integer(GL_STENCIL_VALUE_MASK)) & 0xFFu;
  s.stencil.writeMask = static_cast<GLuint>(Integer(GL_STENCIL_WRITEMASK)) & 0xFFu;
  s.stencil.stencilFail = static_cast<GLenum>(Integer(GL_STENCIL_FAIL));
  s.stencil.depthFail = static_cast<GLenum>(Integer(GL_STENCIL_PASS_DEPTH_FAIL));
  s.stencil.depthPass = static_cast<GLenum>(Integer(GL_STENCIL_PASS_DEPTH_PASS));
  s.polygonOffset = {glIsEnabled(GL_POLYGON_OFFSET_FILL) == GL_TRUE,
                     Float(GL_POLYGON_OFFSET_FACTOR), Float(GL_POLYGON_OFFSET_UNITS)};
  s.clipDistance0 = glIsEnabled(GL_CLIP_DISTANCE0) == GL_TRUE;
  s.polygonMode = polygonModeFrom.polygonMode;
  return s;
}

struct StateCase {
  const char* name;
  GlState state;
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

GlState Blended() {
  GlState s;
  s.blend = true;
  s.blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
  s.depthTest = true;
  s.cullFace = true;
  s.cullSide = GL_FRONT;
  s.frontFace = GL_CW;
  s.zeroToOneDepth = true;
  return s;
}

GlState Stenciled() {
  GlState s = Blended();
  s.depthWrite = false;
  s.depthFunc = GL_LEQUAL;
  s.stencil = {true, GL_NOTEQUAL, 7, 0xFFu, 0x0Fu, GL_KEEP, GL_KEEP, GL_REPLACE};
  s.polygonOffset = {true, -1.0f, -4.0f};
  s.clipDistance0 = true;
  return s;
}

class AppliedState : public RenderTest, public ::testing::WithParamInterface<StateCase> {};

// Each state is applied over the one before, so that changes by difference are exercised both
// ways; the last goes back to the default.
TEST_P(AppliedState, IsWhatTheContextHolds) {
  GlStateOwner owner(HasClipControl());
  for (const GlState& step : {Blended(), GetParam().state, Stenciled(), GetParam().state}) {
    owner.Apply(step);
    GlState expected = step;
    if (!HasClipControl()) expected.zeroToOneDepth = false;
    EXPECT_EQ(ContextState(step), expected);
    EXPECT_EQ(owner.Current(), step);
  }
  owner.RestoreDefault();
  EXPECT_EQ(ContextState(GlState{}), GlState{});
}

INSTANTIATE_TEST_SUITE_P(States, AppliedState,
                         ::testing::Values(StateCase{"Default", GlState{}},
                                           StateCase{"Blended", Blended()},
                                           StateCase{"Stenciled", Stenciled()}),
                         [](const auto& param) { return std::string(param.param.name); });

using FrameEnd = RenderTest;

// Every pass runs; the frames after the first draw the still picture, then reuse it (the last
// copying its depth, the frame before having been taken). The framebuffers bound stay bound.
TEST_F(FrameEnd, LeavesTheContextInTheDefaultState) {
  RenderSettings settings;
  settings.antiAliasing = false;
  UseTarget(64, 64, ColorFormat::Rgba8, settings);
  ModelData model;
  Material floor = FlatMaterial(glm::vec3(0.7f));
  floor.flags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::DoubleSided;
  AddQuad(model, floor, {glm::vec3(-5, 0, 5), {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}});
  Material ball = FlatMaterial(glm::vec3(0.5f));
  ball.flags = MaterialFlag::CastShadow | MaterialFlag::ReceiveShadow | MaterialFlag::GroundShadow |
               MaterialFlag::Edge;
  ball.edgeSize = 1.0f;
  AddSphere(model, ball, glm::vec3(0.0f, 2.0f, 0.0f), 1.0f);
  const ViewSetup view = Camera({-6.0f, 5.0f, -4.0f}, {0.0f, 1.0f, 0.0f}, 60.0f, 64, 64);
  const ModelAsset asset = AssetOf(model);
  const MorphLayout layout = BuildMorphLayout(*asset.model);
  const Pose pose = MakeRestPose(*asset.model, layout);
  std::unique_ptr<GpuModel> gpu = renderer_->Upload(asset, layout);
  ASSERT_NE(gpu, nullptr);
  PixelImage drawn;
  for (int frame = 0; frame < 3; ++frame) {
    target_->Clear(kBackground);
    const GLint drawing = Integer(GL_DRAW_FRAMEBUFFER_BINDING);
    const GLint reading = Integer(GL_READ_FRAMEBUFFER_BINDING);
    renderer_->Draw(*gpu, pose, glm::mat4(1.0f), view);
    renderer_->TakeDepthChanges();
    EXPECT_EQ(ContextState(GlState{}), GlState{}) << "after frame " << frame;
    EXPECT_EQ(Integer(GL_DRAW_FRAMEBUFFER_BINDING), drawing) << "after frame " << frame;
    EXPECT_EQ(Integer(GL_READ_FRAMEBUFFER_BINDING), reading) << "after frame " << frame;
    const PixelImage picture = ReadFrame();
    if (frame == 2) {
      EXPECT_TRUE(picture.rgba == drawn.rgba) << "the reused still picture";
    }
    drawn = picture;
  }
}

using GlNames = RenderTest;

TEST_F(GlNames, DeleteTheirObjectOnceWhenTheLastHolderGoes) {
  GlTexture first = GlTexture::Make();
  const GLuint name = first.get();
  glBindTexture(GL_TEXTURE_2D, name);  // a generated name is an object once bound
  glBindTexture(GL_TEXTURE_2D, 0);
  GlTexture second = std::move(first);
  EXPECT_EQ(first.get(), 0u);
  EXPECT_EQ(glIsTexture(name), GL_TRUE);
  second = GlTexture();
  EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

}  // namespace
}  // namespace gamelib::testing
