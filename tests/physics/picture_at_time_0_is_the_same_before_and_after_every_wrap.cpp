// Gene on the tatami room, her motion played through the viewer's own time rule with her
// physics baked in: the picture at time 0 is the same at the start and after each wrap.
#include <gtest/gtest.h>

#include <string>

#include "anim/motion_clip.h"
#include "common/scene_pictures.h"
#include "common/test_models.h"

namespace gamelib::testing {
namespace {

// The viewer's step: the float nearest to time + 0.4 in double, back to 0 at the total time.
float NextPlayTime(float time, float total) {
  const float next = static_cast<float>(static_cast<double>(time) + 0.4);
  return next >= total ? 0.0f : next;
}

TEST(PictureAtTimeZero, IsTheSameBeforeTheFirstWrapAndAfterEachLaterOne) {
  REQUIRE_MODELS(models);
  std::string why;
  const std::unique_ptr<ScenePictures> scene = ScenePictures::Create(why);
  ASSERT_TRUE(scene) << why;
  std::string error;
  ASSERT_TRUE(scene->LoadStage(models / "tatami_room" / "tatami_room.pmd", error)) << error;
  const std::filesystem::path gene = models / "gene_light";
  ASSERT_TRUE(
      scene->LoadCharacter(gene / "Gene_light.pmx", gene / "motion" / "00_normal.vmd", error))
      << error;
  ASSERT_NE(scene->CharacterClip().physics, nullptr) << "Gene's physics is baked into the motion";

  ModelAnimator& animator = scene->Character();
  const int slot = scene->CharacterSlot();
  const float total = animator.TotalTime(slot);
  ASSERT_GT(total, 0.0f);

  // A frame first at another time: the first scene draws the still stage directly, later ones
  // from its held picture, whose soft shadow edges may differ from the direct ones in rounding.
  ASSERT_TRUE(animator.SetTime(slot, NextPlayTime(0.0f, total)));
  scene->Render();
  float time = 0.0f;
  ASSERT_TRUE(animator.SetTime(slot, time));
  const PixelImage first = scene->Render();
  for (int wrap = 1; wrap <= 2; ++wrap) {
    // Every frame of the loop drawn in order, up to the one after the wrap.
    PixelImage picture;
    do {
      time = NextPlayTime(time, total);
      ASSERT_TRUE(animator.SetTime(slot, time));
      picture = scene->Render();
    } while (time != 0.0f);
    ExpectSamePicture(first, picture, "after_wrap_" + std::to_string(wrap));
  }

  // The same motion without the bake looks different: the physics is in the picture.
  ASSERT_TRUE(animator.Detach(slot));
  const int unbaked = animator.Attach(BindMotion(animator.Model(), scene->CharacterClip().motion));
  ASSERT_TRUE(animator.SetTime(unbaked, 0.0f));
  const PixelImage withoutPhysics = scene->Render();
  EXPECT_GT(CountDifferingPixels(first, withoutPhysics), 500u);
}

}  // namespace
}  // namespace gamelib::testing
