// Small scenes made in code for the renderer's picture tests: meshes, materials, images, cameras,
// and a test base that renders them headless.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "anim/pose.h"
#include "assets/model_asset.h"
#include "render/gl_debug_output.h"
#include "render/renderer.h"
#include "targets/headless_target.h"

namespace gamelib::testing {

// A material whose colour is exactly `color` wherever it is drawn: no diffuse (so the light adds
// nothing), ambient = colour, no texture, no toon (a white ramp), no specular, one-sided.
Material FlatMaterial(glm::vec3 color, float alpha = 1.0f);

// Mesh pieces appended to `model` and drawn by a new material (returned index). Every vertex
// follows bone 0, which is added at the origin if the model has no bone.
int32_t AddSphere(ModelData& model, const Material& material, glm::vec3 centre, float radius,
                  int rings = 32, int segments = 64);
// Corners clockwise as seen from the front (top-left, top-right, bottom-right, bottom-left), UVs
// (0,0) (1,0) (1,1) (0,1) in that order.
int32_t AddQuad(ModelData& model, const Material& material,
                const std::array<glm::vec3, 4>& corners);
// A box from corner `lo` to corner `hi` of six double-sided quads.
void AddBox(ModelData& model, const Material& material, glm::vec3 lo, glm::vec3 hi);
// Where the default light throws point `p` onto the floor plane y = 0.
glm::vec3 OnFloor(glm::vec3 p);

TextureImage SolidImage(glm::u8vec4 color, int width = 4, int height = 4);
// A 32 x 32 toon ramp: `top` over the upper half, `bottom` over the lower half.
TextureImage TwoToneRamp(glm::u8vec4 top, glm::u8vec4 bottom);

// The model with decoded textures (white where `textures` has none) and white shared toons.
ModelAsset AssetOf(ModelData model, std::vector<TextureImage> textures = {});

// A left-handed camera with depth 0 at `near` and 1 at `far`.
ViewSetup Camera(glm::vec3 eye, glm::vec3 target, float fovDegrees, int width, int height,
                 float near = 0.1f, float far = 1000.0f);
// Where a model-space point lands on the picture, in pixels from the top-left.
glm::vec2 ToPixel(const ViewSetup& view, const glm::mat4& world, glm::vec3 point);

// The unit normal of a sphere seen through the centre of pixel (x, y) from `eye`, if it is hit.
std::optional<glm::vec3> SphereNormalUnderPixel(const ViewSetup& view, glm::vec3 eye,
                                                glm::vec3 centre, float radius, int x, int y);

inline constexpr glm::vec4 kBackground{0.0f, 0.0f, 0.25f, 1.0f};

// The look without shadows, multisampling, texture sharpening or held still pictures, for tests
// of everything else.
RenderSettings PlainSettings();

// Gives every test a headless target and a renderer (failing when the machine has neither), with
// the context's debug messages logged: every frame read with ReadFrame, and the test's end, fail
// the test when GL reported an error.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A target smoothed as `settings` ask, supersampled with `samplesPerSide` samples a side per
  // pixel (views then draw at the samples' size), and a renderer with the settings.
  void UseTarget(int width, int height, ColorFormat format = ColorFormat::Rgba8,
                 const RenderSettings& settings = PlainSettings(), int samplesPerSide = 1);

  PixelImage Render(const ModelAsset& asset, const Pose& pose, const ViewSetup& view,
                    const glm::mat4& world = glm::mat4(1.0f));
  PixelImage Render(const ModelAsset& asset, const ViewSetup& view,
                    const glm::mat4& world = glm::mat4(1.0f));
  // The finished frame, after checking that drawing it raised no GL error.
  PixelImage ReadFrame();
  void ExpectNoGlErrors();

  std::unique_ptr<HeadlessTarget> target_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<GlDebugOutput> debug_;
};

}  // namespace gamelib::testing
