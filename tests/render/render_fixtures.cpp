/*
 * Builds small models in memory and draws them in a headless GL context. The mesh helpers append
 * vertices and indices to a model and close each piece with a material covering the indices just
 * added; AssetOf then wraps the model for upload. The camera helpers share one left-handed
 * convention, so tests can work out which pixel shows a point or which sphere normal a pixel
 * shows. RenderTest owns the target, renderer and GL debug log, and UseTarget replaces all three
 * together.
 */
#include "render_fixtures.h"

#include <epoxy/gl.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "render/light.h"

namespace gamelib::testing {

namespace {

void EnsureRootBone(ModelData& model) {
  if (!model.bones.empty()) return;
  Bone root;
  root.name = "root";
  model.bones.push_back(root);
}

// Only a count is stored, so the caller notes the index total before adding its mesh and calls
// this before starting another piece; otherwise the material would claim the wrong triangles.
int32_t AddMaterial(ModelData& model, const Material& material, size_t firstIndex) {
  Material added = material;
  added.indexCount = static_cast<uint32_t>(model.indices.size() - firstIndex);
  model.materials.push_back(added);
  return static_cast<int32_t>(model.materials.size() - 1);
}

uint32_t AddVertex(ModelData& model, glm::vec3 position, glm::vec3 normal, glm::vec2 uv) {
  Vertex v;
  v.position = position;
  v.normal = normal;
  v.uv = uv;
  v.bones = {0, -1, -1, -1};
  model.vertices.push_back(v);
  // Keeps additionalUvs at additionalUvCount entries per vertex, in vertex order.
  for (int k = 0; k < model.additionalUvCount; ++k) model.additionalUvs.emplace_back(uv, 0, 0);
  return static_cast<uint32_t>(model.vertices.size() - 1);
}

// Two clockwise triangles with a flat normal.
void AppendQuad(ModelData& model, const std::array<glm::vec3, 4>& corners) {
  EnsureRootBone(model);
  // Corners (-1, 1, 0), (1, 1, 0) and (-1, -1, 0) as first, second and fourth give edges (2, 0, 0)
  // and (0, -2, 0), so the normal is (0, 0, -1), toward a viewer on the -z side. The third corner
  // is assumed to lie in the same plane.
  const glm::vec3 normal =
      glm::normalize(glm::cross(corners[1] - corners[0], corners[3] - corners[0]));
  const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  uint32_t v[4];
  for (size_t i = 0; i < 4; ++i) v[i] = AddVertex(model, corners[i], normal, uvs[i]);
  model.indices.insert(model.indices.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
}

}  // namespace

Material FlatMaterial(glm::vec3 color, float alpha) {
  Material material;
  material.name = "flat";
  material.diffuse = glm::vec4(0.0f, 0.0f, 0.0f, alpha);
  material.ambient = color;
  return material;
}

int32_t AddSphere(ModelData& model, const Material& material, glm::vec3 centre, float radius,
                  int rings, int segments) {
  EnsureRootBone(model);
  const size_t firstIndex = model.indices.size();
  // Indices count from the start of the whole model, so a piece added after others must offset its
  // own by the vertices already there.
  const auto base = static_cast<uint32_t>(model.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    const float theta = glm::pi<float>() * float(r) / float(rings);  // 0 at the top
    // Runs to segments inclusive: the seam's vertices are doubled so that u can be 0 on one side
    // and 1 on the other. The defaults give 33 * 65 = 2145 vertices.
    for (int s = 0; s <= segments; ++s) {
      const float phi = glm::two_pi<float>() * float(s) / float(segments);
      const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                        std::sin(theta) * std::sin(phi));
      AddVertex(model, centre + radius * n, n,
                glm::vec2(float(s) / float(segments), float(r) / float(rings)));
    }
  }
  const auto row = static_cast<uint32_t>(segments + 1);
  for (uint32_t r = 0; r < static_cast<uint32_t>(rings); ++r) {
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      const uint32_t a = base + r * row + s;
      const uint32_t b = a + row;
      // Clockwise as seen from outside (left-handed, +Y up).
      model.indices.insert(model.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
  }
  return AddMaterial(model, material, firstIndex);
}

int32_t AddQuad(ModelData& model, const Material& material,
                const std::array<glm::vec3, 4>& corners) {
  const size_t firstIndex = model.indices.size();
  AppendQuad(model, corners);
  return AddMaterial(model, material, firstIndex);
}

TextureImage SolidImage(glm::u8vec4 color, int width, int height) {
  TextureImage image;
  image.width = width;
  image.height = height;
  image.rgba.clear();
  for (int i = 0; i < width * height; ++i) {
    image.rgba.insert(image.rgba.end(), {color.r, color.g, color.b, color.a});
  }
  image.loaded = true;
  image.hasTransparency = color.a < 255;
  return image;
}

void AddBox(ModelData& model, const Material& material, glm::vec3 lo, glm::vec3 hi) {
  // Bits 0, 1 and 2 of the number pick hi over lo for x, y and z: corner 5 is (hi.x, lo.y, hi.z).
  const auto corner = [&](int i) {
    return glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
  };
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                           {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
  // The faces below wind with their fronts toward the inside of the box, so they need both sides
  // drawn to be seen from outside. Each face also gets its own material, six per box.
  Material doubleSided = material;
  doubleSided.flags |= MaterialFlag::DoubleSided;
  for (const auto& face : faces) {
    AddQuad(model, doubleSided,
            {corner(face[0]), corner(face[1]), corner(face[2]), corner(face[3])});
  }
}

glm::vec3 OnFloor(glm::vec3 p) {
  const glm::vec3 d = kDefaultLight.direction;
  // Slides p along the light until y is 0. With a direction of (1, -2, 1), the point (0, 3, 0)
  // lands on (1.5, 0, 1.5). The direction's length cancels out, but its y must not be 0.
  return p - d * (p.y / d.y);
}

TextureImage TwoToneRamp(glm::u8vec4 top, glm::u8vec4 bottom) {
  TextureImage image = SolidImage(top, 32, 32);
  // Half of the 4096 bytes is 2048, the start of row 16.
  for (size_t i = image.rgba.size() / 2; i < image.rgba.size(); i += 4) {
    std::copy_n(&bottom[0], 4, &image.rgba[i]);
  }
  return image;
}

ModelAsset AssetOf(ModelData model, std::vector<TextureImage> textures) {
  ModelAsset asset;
  // Makes one image per texture name, dropping extras and filling gaps with default images. This
  // must come before the model is moved from below.
  textures.resize(model.textures.size());
  asset.textures = std::move(textures);
  asset.model = std::make_shared<const ModelData>(std::move(model));
  return asset;
}

ViewSetup Camera(glm::vec3 eye, glm::vec3 target, float fovDegrees, int width, int height,
                 float near, float far) {
  ViewSetup view;
  view.view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
  view.projection =
      glm::perspectiveLH_ZO(glm::radians(fovDegrees), float(width) / float(height), near, far);
  view.viewportWidth = width;
  view.viewportHeight = height;
  return view;
}

glm::vec2 ToPixel(const ViewSetup& view, const glm::mat4& world, glm::vec3 point) {
  const glm::vec4 clip = view.projection * view.view * world * glm::vec4(point, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // The y axis flips because NDC points up and pixel rows run down: on a 96-pixel height, NDC y of
  // 1 is row 0 and 0 is row 48. The point must lie in front of the camera.
  return {(ndc.x * 0.5f + 0.5f) * float(view.viewportWidth),
          (0.5f - ndc.y * 0.5f) * float(view.viewportHeight)};
}

std::optional<glm::vec3> SphereNormalUnderPixel(const ViewSetup& view, glm::vec3 eye,
                                                glm::vec3 centre, float radius, int x, int y) {
  const glm::mat4 inverse = glm::inverse(view.projection * view.view);
  // Reverses ToPixel for the pixel's centre, hence the added half: x = 0 at a width of 128 gives
  // about -0.996.
  const glm::vec2 ndc((float(x) + 0.5f) / float(view.viewportWidth) * 2.0f - 1.0f,
                      1.0f - (float(y) + 0.5f) / float(view.viewportHeight) * 2.0f);
  const glm::vec4 far = inverse * glm::vec4(ndc, 1.0f, 1.0f);
  // The ray runs from eye to the far plane, so eye must be the position the view was built with.
  const glm::vec3 dir = glm::normalize(glm::vec3(far) / far.w - eye);
  const glm::vec3 offset = eye - centre;
  const float b = glm::dot(offset, dir);
  // Quadratic for a unit-length direction; the smaller root, -b - sqrt(disc), is the near hit.
  // From 5 units away, aimed at the centre of a unit sphere, b is -5, disc is 1 and the hit is 4
  // units along.
  const float disc = b * b - (glm::dot(offset, offset) - radius * radius);
  if (disc < 0.0f) return std::nullopt;
  return (offset + (-b - std::sqrt(disc)) * dir) / radius;
}

RenderSettings PlainSettings() {
  RenderSettings settings;
  settings.groundShadow = false;
  settings.selfShadow = false;
  settings.antiAliasing = false;
  settings.crispTextures = false;
  settings.stillPicture = false;
  return settings;
}

void RenderTest::SetUp() { UseTarget(96, 96); }

void RenderTest::TearDown() {
  // Without a target there is no debug log either, and ExpectNoGlErrors would dereference null.
  if (target_) ExpectNoGlErrors();
}

void RenderTest::UseTarget(int width, int height, ColorFormat format,
                           const RenderSettings& settings, int samplesPerSide) {
  if (target_) ExpectNoGlErrors();
  // The old log is checked before it goes, then everything is released, the target last, before a
  // new one is created. A failed ASSERT returns from here only, so a SetUp that goes on to use the
  // renderer should check HasFatalFailure.
  debug_.reset();
  renderer_.reset();
  target_.reset();
  target_ = HeadlessTarget::Create(width, height, format, settings.antiAliasing, samplesPerSide);
  ASSERT_NE(target_, nullptr) << "no headless OpenGL on this machine";
  debug_ = GlDebugOutput::Start();
  renderer_ = Renderer::Create(settings);
  ASSERT_NE(renderer_, nullptr);
}

void RenderTest::ExpectNoGlErrors() {
  EXPECT_EQ(debug_->TakeErrors(), 0) << "GL reported errors (logged above)";
}

PixelImage RenderTest::ReadFrame() {
  ExpectNoGlErrors();
  return target_->ReadPixels();
}

PixelImage RenderTest::Render(const ModelAsset& asset, const Pose& pose, const ViewSetup& view,
                              const glm::mat4& world) {
  const MorphLayout layout = BuildMorphLayout(*asset.model);
  std::unique_ptr<GpuModel> gpu = renderer_->Upload(asset, layout);
  EXPECT_NE(gpu, nullptr);
  // EXPECT does not return, so this guards the draw; the caller then gets an empty picture.
  if (!gpu) return {};
  target_->Clear(kBackground);
  renderer_->Draw(*gpu, pose, world, view);
  return ReadFrame();
}

PixelImage RenderTest::Render(const ModelAsset& asset, const ViewSetup& view,
                              const glm::mat4& world) {
  // This layout serves the rest pose only; the other overload builds its own from the same model,
  // so the two agree.
  const MorphLayout layout = BuildMorphLayout(*asset.model);
  return Render(asset, MakeRestPose(*asset.model, layout), view, world);
}

}  // namespace gamelib::testing
