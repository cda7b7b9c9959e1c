// The viewer's scene (Mei greeting on the tatami room) as pictures: the same motion time gives
// the same picture however it was reached, and two different times differ where the character
// stands and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "common/scene_pictures.h"
#include "common/test_models.h"

namespace gamelib::testing {
namespace {

class SceneAtMotionTimes : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_MODELS(models);
    std::string why;
    // The character's self shadow falls on the stage wherever the light takes it; its ground
    // shadow falls on the stage near its feet, which the region below takes in.
    RenderSettings settings;
    settings.selfShadow = false;
    scene_ = ScenePictures::Create(why, settings);
    ASSERT_TRUE(scene_) << why;
    std::string error;
    ASSERT_TRUE(scene_->LoadStage(models / "tatami_room" / "tatami_room.pmd", error)) << error;
    ASSERT_TRUE(scene_->LoadCharacter(models / "mei" / "mei.pmd",
                                      models / "mei" / "motion" / "mei_greeting.vmd", error))
        << error;
  }

  // The scene with the character set to each time in turn, drawn at each; the last picture.
  PixelImage RenderAfter(const std::vector<float>& times) {
    PixelImage picture;
    for (float time : times) {
      SetTime(time);
      picture = scene_->Render();
    }
    return picture;
  }
  void SetTime(float time) {
    EXPECT_TRUE(scene_->Character().SetTime(scene_->CharacterSlot(), time));
  }

  std::unique_ptr<ScenePictures> scene_;
};

TEST_F(SceneAtMotionTimes, IsTheSameAtOneTimeReachedInDifferentOrders) {
  // Past the motion's end (60), back before the time, then the time; a step back of one frame's
  // worth: each may leave state behind that a pose of the time alone must not show.
  ASSERT_EQ(scene_->Character().TotalTime(scene_->CharacterSlot()), 60.0f);
  const PixelImage direct = RenderAfter({0.0f, 30.0f});
  ExpectSamePicture(direct, RenderAfter({80.0f, 10.0f, 30.0f}), "after_80_10_30");
  ExpectSamePicture(direct, RenderAfter({30.0f, 29.6f, 30.0f}), "after_30_29.6_30");
}

// Pixels where either picture of the character alone is not `background`, or where either
// scene is darker in every channel than the stage alone (the character's ground shadow), or
// within `margin` pixels of one of those.
std::vector<bool> CharacterRegion(const PixelImage& first, const PixelImage& second,
                                  glm::u8vec4 background, const PixelImage& firstScene,
                                  const PixelImage& secondScene, const PixelImage& stage,
                                  int margin) {
  const int w = first.width;
  const int h = first.height;
  std::vector<bool> region(size_t(w) * size_t(h), false);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
      const auto covers = [&](const PixelImage& p) {
        return !std::equal(&p.rgba[i], &p.rgba[i] + 4, &background[0]);
      };
      const auto shades = [&](const PixelImage& p) {
        return p.rgba[i] < stage.rgba[i] && p.rgba[i + 1] < stage.rgba[i + 1] &&
               p.rgba[i + 2] < stage.rgba[i + 2];
      };
      if (!covers(first) && !covers(second) && !shades(firstScene) && !shades(secondScene))
        continue;
      for (int dy = -margin; dy <= margin; ++dy) {
        for (int dx = -margin; dx <= margin; ++dx) {
          const int rx = x + dx;
          const int ry = y + dy;
          if (rx >= 0 && rx < w && ry >= 0 && ry < h)
            region[size_t(ry) * size_t(w) + size_t(rx)] = true;
        }
      }
    }
  }
  return region;
}

TEST_F(SceneAtMotionTimes, DiffersBetweenTwoTimesOnlyWhereTheCharacterIs) {
  const PixelImage at30 = RenderAfter({30.0f});
  const PixelImage at60 = RenderAfter({60.0f});
  // Magenta: a colour the character has nowhere, unlike the black of its outline.
  const glm::vec4 magenta(1.0f, 0.0f, 1.0f, 1.0f);
  SetTime(30.0f);
  const PixelImage alone30 = scene_->RenderCharacterOn(magenta);
  SetTime(60.0f);
  const PixelImage alone60 = scene_->RenderCharacterOn(magenta);
  const PixelImage stage = scene_->RenderStageAlone();
  const std::vector<bool> region =
      CharacterRegion(alone30, alone60, {255, 0, 255, 255}, at30, at60, stage, 2);
  // Edge smoothing follows a stage edge up to 16 pixels along to where the character cuts it,
  // and may shade it anew that far.
  const std::vector<bool> reach =
      CharacterRegion(alone30, alone60, {255, 0, 255, 255}, at30, at60, stage, 18);

  int inside = 0;
  int outside = 0;
  int regionSize = 0;
  for (size_t p = 0; p < region.size(); ++p) {
    regionSize += region[p] ? 1 : 0;
    if (std::equal(&at30.rgba[p * 4], &at30.rgba[p * 4] + 4, &at60.rgba[p * 4])) continue;
    if (region[p]) ++inside;
    if (!reach[p]) ++outside;
  }
  ASSERT_GT(regionSize, 5000) << "the character is in sight";
  EXPECT_GT(inside, regionSize / 20) << "the character moves between frames 30 and 60";
  EXPECT_EQ(outside, 0) << "the stage stays as it is";
  if (HasFailure()) {
    ADD_FAILURE() << "pictures in " << SaveFailingPicture(at30, "at_30") << " and "
                  << SaveFailingPicture(at60, "at_60");
  }
}

}  // namespace
}  // namespace gamelib::testing
