// A model file with a NaN vertex position loads: the loader logs what it replaced, the faces
// that use the vertex are not drawn, and everything else is drawn as the file says.
#include <gtest/gtest.h>

#include <limits>

#include "assets/model_loader.h"
#include "common/captured_log.h"
#include "common/fixtures.h"
#include "common/scene_pictures.h"
#include "picture_compare.h"
#include "render_fixtures.h"

namespace gamelib::testing {
namespace {

using NaNVertex = RenderTest;

TEST_F(NaNVertex, HidesOnlyTheFacesThatUseItAndIsLogged) {
  const glm::vec3 red(1.0f, 0.0f, 0.0f);
  const glm::vec3 green(0.0f, 1.0f, 0.0f);
  ModelData model;
  AddQuad(model, FlatMaterial(red), {{{-3, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {-3, -1, 0}}});
  AddQuad(model, FlatMaterial(green), {{{1, 1, 0}, {3, 1, 0}, {3, -1, 0}, {1, -1, 0}}});
  // A corner that both of the red quad's triangles share.
  const uint32_t shared = model.indices[0];
  ASSERT_EQ(model.indices[3], shared);
  model.vertices[shared].position.y = std::numeric_limits<float>::quiet_NaN();
  TempDir folder;
  const std::filesystem::path file = folder.Write("nan.pmx", ModelBytes(model));

  CapturedLog log;
  ModelAsset asset;
  std::string error;
  ASSERT_TRUE(LoadModelAsset(file, asset, error)) << error;
  EXPECT_NE(log.Text().find("nan.pmx: NaN or infinite values replaced: 1 vertex position (2 faces "
                            "hidden)\n"),
            std::string::npos)
      << log.Text();

  const ViewSetup view = Camera({0, 0, -8}, {0, 0, 0}, 50.0f, 96, 96);
  const PixelImage picture = Render(asset, view);
  ASSERT_FALSE(picture.rgba.empty());
  const glm::ivec2 greenCentre(ToPixel(view, glm::mat4(1.0f), {2, 0, 0}));
  EXPECT_EQ(glm::ivec3(PixelAt(picture, greenCentre.x, greenCentre.y)), glm::ivec3(0, 255, 0));
  const glm::ivec3 background(glm::round(glm::vec3(kBackground) * 255.0f));
  const int middle = static_cast<int>(ToPixel(view, glm::mat4(1.0f), {0, 0, 0}).x);
  int drawnOnTheLeft = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < middle; ++x)
      drawnOnTheLeft += glm::ivec3(PixelAt(picture, x, y)) != background;
  }
  EXPECT_EQ(drawnOnTheLeft, 0) << SaveFailingPicture(picture, "nan_vertex");
}

}  // namespace
}  // namespace gamelib::testing
