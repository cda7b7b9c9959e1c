// An engine scene drawn into a program window over the scene's background colour, a transparent
// one letting the window's black through, and the quad before the camera over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/fixtures.h"
#include "gamelib/engine.h"
#include "gamelib/window.h"
#include "gamelib/window_view.h"
#include "viewer_e2e/x_display.h"

namespace gamelib::testing {
namespace {

struct Background {
  const char* name;
  engine::Color color;
  // Red, green and blue after blending over black, each the colour times its alpha times 255: for
  // HalfTransparent 0.2 * 0.5 * 255 = 25.5, written as 26, and 0.6 * 0.5 * 255 = 76.5, written as
  // 77.
  uint8_t expected[3];  // in the window
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Background; without it a failure would print the raw bytes of the struct.
void PrintTo(const Background& background, std::ostream* out) { *out << background.name; }

class AWindowView : public ::testing::TestWithParam<Background> {};

TEST_P(AWindowView, DrawsOverTheScenesBackground) {
  const Background& background = GetParam();
  std::string why;
  // Declared before the window so that it is destroyed after it, and started before the
  // environment is set because DISPLAY needs its name.
  const std::unique_ptr<XDisplay> display = XDisplay::Start(why);
  ASSERT_NE(display, nullptr) << why;
  ::setenv("DISPLAY", display->Name().c_str(), 1);
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  std::unique_ptr<gamelib::Window> window = gamelib::Window::Open("view", 96, 64, why);
  ASSERT_NE(window, nullptr) << why;
  {
    // The view lives in an inner block, so it is gone before the window it was created on.
    engine::Result<engine::WindowView> view = engine::WindowView::Create(*window);
    ASSERT_TRUE(view) << view.Error();
    const TempDir folder;
    const engine::Result<engine::Model> model =
        engine::Model::Load(folder.Write("quad.pmx", ModelBytes(MakeQuadModel())));
    ASSERT_TRUE(model) << model.Error();
    const engine::Engine workers;
    engine::Actor quad(workers, *model);
    quad.SetPosition({0.0f, -0.5f, 0.0f});  // the unit quad centred on the view axis
    const engine::SceneModel models[] = {{&quad}};
    engine::Scene scene;
    scene.models = models;
    scene.camera.eye = {0.0f, 0.0f, -4.0f};
    scene.camera.target = {0.0f, 0.0f, 0.0f};
    scene.background = background.color;
    window->BeginFrame();
    const auto drawn = view->Draw(scene);  // Xlib takes the name Status
    ASSERT_TRUE(drawn.Ok()) << drawn.Error();
    // Read after the draw and before Present, while the frame begun above is still the current
    // one.
    const WindowPicture picture = window->ReadPicture();
    window->Present();
    ASSERT_EQ(picture.width, 96);
    const auto at = [&](int x, int y) {
      // Rows of four-byte pixels: at(48, 32) starts at byte (32 * 96 + 48) * 4 = 12480.
      return &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                            static_cast<size_t>(x)) *
                           4];
    };
    for (int c = 0; c < 3; ++c) {
      // The tolerance of 1 lets halves such as 25.5 round either way.
      EXPECT_NEAR(at(2, 2)[c], background.expected[c], 1) << "channel " << c << " of a corner";
    }
    const uint8_t* middle = at(48, 32);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 3 * 200) << "the white quad in the middle";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AWindowView,
    ::testing::Values(Background{"Opaque", {0.2f, 0.4f, 0.6f, 1.0f}, {51, 102, 153}},
                      Background{"HalfTransparent", {0.2f, 0.4f, 0.6f, 0.5f}, {26, 51, 77}},
                      Background{"Transparent", {1.0f, 1.0f, 1.0f, 0.0f}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<Background>& shown) { return shown.param.name; });

}  // namespace
}  // namespace gamelib::testing
