// render-scene with a camera motion: a 10 x 10 test card seen from where the camera keys put the
// eye, eased between keys, cut between keys one frame apart; a rolled camera turns the picture
// about its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/fixtures.h"
#include "formats/writers.h"
#include "tools/render_scene_runs.h"

namespace gamelib::testing {
namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// A 30-degree view 45 units from the card: pixels per unit on the screen.
const double kPixelsPerUnitAt45 =
    (kHeight / 2.0) / (45.0 * std::tan(15.0 * 3.14159265358979 / 180.0));

ModelData Card(ModelFormat format, float scale, float shiftX) {
  ModelData model = MakeQuadModel(format);
  for (Vertex& vertex : model.vertices)
    vertex.position = vertex.position * scale + glm::vec3(shiftX, 0, 0);
  model.materials[0].flags = {};
  model.materials[0].edgeSize = 0.0f;
  return model;
}

CameraKey Key(uint32_t frame, float targetX, float distance) {
  CameraKey key;
  key.frame = frame;
  key.target = {targetX, 5.0f, 0.0f};
  key.distance = distance;
  return key;
}

struct LitSpan {
  int first = -1;
  int count = 0;
};

// The lit pixels of the picture's middle row.
LitSpan MiddleRow(const PixelImage& picture) {
  LitSpan span;
  const size_t row =
      static_cast<size_t>(picture.height / 2) * static_cast<size_t>(picture.width) * 4;
  for (int x = 0; x < picture.width; ++x) {
    const uint8_t* pixel = &picture.rgba[row + static_cast<size_t>(x) * 4];
    if (pixel[0] + pixel[1] + pixel[2] < 60) continue;
    if (span.first < 0) span.first = x;
    ++span.count;
  }
  return span;
}

TEST(RenderSceneCamera, MovesTheViewAsItsKeysSay) {
  const TempDir scratch;
  // The card stands on the stage, 10 wide and 10 high; the character is a small card far away.
  const fs::path stage = scratch.Write("card.pmx", ModelBytes(Card(ModelFormat::Pmx, 10.0f, 0.0f)));
  const fs::path character =
      scratch.Write("far.pmd", ModelBytes(Card(ModelFormat::Pmd, 1.0f, 1000.0f)));
  MotionData camera;
  // 0 to 30: the target moves 20 units along +X (linear curves); 30 to 31: a cut to half the
  // distance, back at the card.
  camera.cameraKeys = {Key(0, 0.0f, -45.0f), Key(30, 20.0f, -45.0f), Key(31, 0.0f, -22.5f)};
  camera.totalFrames = 31;
  const fs::path cameraFile = scratch.Write("camera.vmd", MotionBytes(camera));
  const fs::path output = scratch.Path() / "frames";
  // At 60 frames per second frame k shows motion time k / 2.
  const ProgramRun run = RunRenderScene({"--character", character.string(), "--stage",
                                         stage.string(), "--camera", cameraFile.string(), "--fps",
                                         "60", "--to", "31.5", "--output", output.string()});
  ASSERT_NE(run.exitCode, 5) << "no headless OpenGL: " << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<fs::path> frames = FrameFiles(output);
  ASSERT_EQ(frames.size(), 63u);

  struct Expected {
    const char* what;
    size_t frame;
    double centre;  // of the card on the middle row, in pixels
    double width;
  };
  const double card = 10.0 * kPixelsPerUnitAt45;
  const Expected cases[] = {
      {"the first key", 0, kWidth / 2.0, card},
      {"halfway: the target 10 units right", 30, kWidth / 2.0 - 10.0 * kPixelsPerUnitAt45, card},
      {"half a frame into the cut: the earlier key held", 61,
       kWidth / 2.0 - 20.0 * kPixelsPerUnitAt45, card},
      {"the cut's later key: twice as close", 62, kWidth / 2.0, 2.0 * card},
  };
  for (const Expected& c : cases) {
    const LitSpan span = MiddleRow(ReadPng(frames[c.frame]));
    const double first = std::max(0.0, c.centre - c.width / 2.0);
    const double end = std::min(double(kWidth), c.centre + c.width / 2.0);
    EXPECT_NEAR(span.first, first, 2.0) << c.what;
    EXPECT_NEAR(span.count, end - first, 3.0) << c.what;
  }
}

// A square card `size` wide centred on `centre`, turned by `turn` from facing -Z.
ModelData TurnedCard(glm::vec3 centre, float size, const glm::mat3& turn) {
  ModelData model = Card(ModelFormat::Pmx, 1.0f, 0.0f);
  for (Vertex& vertex : model.vertices) {
    vertex.position = centre + turn * ((vertex.position - glm::vec3(0, 0.5f, 0)) * size);
    vertex.normal = turn * vertex.normal;
  }
  return model;
}

struct LitArea {
  double centreX = 0.0, centreY = 0.0;
  size_t pixels = 0;
};

// Pixels over half as bright as the middle one (the card's): a smoothed edge's pixels count as
// far as the card covers them.
LitArea LitPixels(const PixelImage& picture) {
  const auto brightness = [&](int x, int y) {
    const uint8_t* pixel =
        &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(picture.width) +
                       static_cast<size_t>(x)) *
                      4];
    return pixel[0] + pixel[1] + pixel[2];
  };
  const int half = brightness(picture.width / 2, picture.height / 2) / 2;
  LitArea area;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (brightness(x, y) <= half) continue;
      area.centreX += x + 0.5;
      area.centreY += y + 0.5;
      ++area.pixels;
    }
  }
  if (area.pixels > 0) {
    area.centreX /= static_cast<double>(area.pixels);
    area.centreY /= static_cast<double>(area.pixels);
  }
  return area;
}

TEST(RenderSceneCamera, RollTurnsThePictureAboutWhereTheCameraLooks) {
  const float pitch = 0.35f, roll = 0.6f;
  CameraKey unrolled = Key(0, 0.0f, -45.0f);
  unrolled.rotation = {pitch, 0.0f, 0.0f};
  CameraKey rolled = unrolled;
  rolled.frame = 1;
  rolled.rotation.z = roll;
  // The card faces the camera 20 units past the target along the pitched view direction, so
  // that its centre is where the picture's centre shows it as long as that direction holds.
  const glm::vec3 forward(0.0f, std::sin(pitch), std::cos(pitch));
  const glm::mat3 facing(glm::vec3(1, 0, 0), glm::vec3(0, std::cos(pitch), -std::sin(pitch)),
                         forward);
  const TempDir scratch;
  const fs::path stage = scratch.Write(
      "card.pmx", ModelBytes(TurnedCard(unrolled.target + 20.0f * forward, 6.0f, facing)));
  const fs::path character =
      scratch.Write("far.pmd", ModelBytes(Card(ModelFormat::Pmd, 1.0f, 1000.0f)));
  MotionData camera;
  camera.cameraKeys = {unrolled, rolled};  // one frame apart: a cut
  camera.totalFrames = 1;
  const fs::path cameraFile = scratch.Write("camera.vmd", MotionBytes(camera));
  const fs::path output = scratch.Path() / "frames";
  const ProgramRun run =
      RunRenderScene({"--character", character.string(), "--stage", stage.string(), "--camera",
                      cameraFile.string(), "--to", "2", "--output", output.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<fs::path> frames = FrameFiles(output);
  ASSERT_EQ(frames.size(), 2u);

  const PixelImage unrolledPicture = ReadPng(frames[0]);
  const PixelImage rolledPicture = ReadPng(frames[1]);
  const LitArea before = LitPixels(unrolledPicture);
  const LitArea after = LitPixels(rolledPicture);
  // The card, 6 units at 65, is about 83 pixels wide.
  ASSERT_GT(before.pixels, 6000u);
  for (const LitArea& area : {before, after}) {
    EXPECT_NEAR(area.centreX, kWidth / 2.0, 1.0);
    EXPECT_NEAR(area.centreY, kHeight / 2.0, 1.0);
  }
  // Seen from the same eye, the card keeps its size; turned by the roll, the middle row crosses
  // it diagonally: 1 / cos(roll) times as wide.
  EXPECT_NEAR(static_cast<double>(after.pixels), static_cast<double>(before.pixels),
              0.03 * static_cast<double>(before.pixels));
  EXPECT_NEAR(MiddleRow(rolledPicture).count,
              MiddleRow(unrolledPicture).count / std::cos(static_cast<double>(roll)), 3.0);
}

}  // namespace
}  // namespace gamelib::testing
