/*
 * Renders a stage and an animated character into an offscreen target and compares the resulting
 * pictures pixel by pixel. Create makes the target and the renderer; the load functions then read
 * the files, prepare the poses and upload the models. Each render function goes through Draw,
 * which clears the target, submits what was asked for and reads the pixels back. When a comparison
 * fails, both pictures are saved as PNG files and named in the failure message.
 */
#include "common/scene_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "anim/motion_clip.h"
#include "api/model_loading.h"
#include "assets/file_bytes.h"
#include "assets/model_loader.h"
#include "formats/readers.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gamelib::testing {

ViewSetup ViewerSceneView() {
  ViewSetup view;
  // The camera stands 22 units out on the -Z side and looks slightly upwards. The view is
  // left-handed, so +Z runs into the picture and a model facing -Z faces the camera.
  view.view = glm::lookAtLH(glm::vec3(0.0f, 9.0f, -22.0f), glm::vec3(0.0f, 10.0f, 0.0f),
                            glm::vec3(0.0f, 1.0f, 0.0f));
  // The ZO projection maps depth to the range 0 to 1. The aspect ratio comes from the same
  // constants as the viewport, so the two must change together.
  view.projection = glm::perspectiveLH_ZO(
      glm::radians(60.0f), float(kScenePictureWidth) / float(kScenePictureHeight), 0.1f, 10000.0f);
  view.viewportWidth = kScenePictureWidth;
  view.viewportHeight = kScenePictureHeight;
  return view;
}

std::unique_ptr<ScenePictures> ScenePictures::Create(std::string& why,
                                                     const RenderSettings& settings) {
  std::unique_ptr<ScenePictures> scene(new ScenePictures());
  // The target comes first because it brings the OpenGL context the renderer is made for. On
  // either failure the half-made scene is destroyed and only the reason is handed out.
  scene->target_ = HeadlessTarget::Create(kScenePictureWidth, kScenePictureHeight,
                                          ColorFormat::Rgba8, settings.antiAliasing);
  if (!scene->target_) {
    why = "no headless OpenGL target on this machine (see the log)";
    return nullptr;
  }
  scene->renderer_ = Renderer::Create(settings);
  if (!scene->renderer_) {
    why = "no renderer for the headless OpenGL context (see the log)";
    return nullptr;
  }
  return scene;
}

ScenePictures::~ScenePictures() = default;

bool ScenePictures::Upload(Placed& placed, const MorphLayout& layout, std::string& error) {
  // A failed upload leaves gpu null, and Draw skips a model whose gpu is null.
  placed.gpu = renderer_->Upload(placed.asset, layout);
  if (!placed.gpu) error = placed.asset.file.string() + ": upload failed";
  return placed.gpu != nullptr;
}

bool ScenePictures::LoadStage(const std::filesystem::path& file, std::string& error) {
  if (!LoadModelAsset(file, stage_.asset, error)) return false;
  // The rest pose and the upload use the same layout, so that the morphs in the pose match the
  // uploaded ones.
  const MorphLayout layout = BuildMorphLayout(*stage_.asset.model);
  stagePose_ = MakeRestPose(*stage_.asset.model, layout);
  return Upload(stage_, layout, error);
}

// Works in a fixed order: model, motion bytes, parsed motion, clip bound to the model with baked
// physics, animator, upload. Any step that fails returns false with the reason in error, and the
// upload comes last because it needs the animator's layout.
bool ScenePictures::LoadCharacter(const std::filesystem::path& file,
                                  const std::filesystem::path& motion, std::string& error) {
  if (!LoadModelAsset(file, character_.asset, error)) return false;
  std::vector<uint8_t> bytes;
  if (!gamelib::ReadFileBytes(motion, kMaxModelFileBytes, bytes, error)) {
    // The right-hand side still holds the reader's own reason, which gets the file's name put in
    // front.
    error = motion.string() + ": " + error;
    return false;
  }
  auto motionData = std::make_shared<MotionData>();
  ReadError readError;
  if (!ReadVmd(bytes, *motionData, readError)) {
    error = motion.string() + ": " + readError.Describe();
    return false;
  }
  const std::shared_ptr<const ModelData>& model = character_.asset.model;
  // The motion data is moved into the binding, so motionData must not be used after this line.
  characterClip_ = WithBakedPhysics(model, BindMotion(*model, std::move(motionData)));
  characterAnimator_ = std::make_unique<ModelAnimator>(model);
  characterSlot_ = characterAnimator_->Attach(characterClip_);
  // Attach reports failure with a negative slot.
  if (characterSlot_ < 0) {
    error = motion.string() + ": cannot be attached";
    return false;
  }
  return Upload(character_, characterAnimator_->Layout(), error);
}

PixelImage ScenePictures::Render() { return Draw(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true, true); }

// Leaves the stage out even if one is loaded, so the background colour shows wherever the
// character does not cover it.
PixelImage ScenePictures::RenderCharacterOn(const glm::vec4& background) {
  return Draw(background, false, true);
}

PixelImage ScenePictures::RenderStageAlone() {
  return Draw(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), true, false);
}

PixelImage ScenePictures::Draw(const glm::vec4& background, bool withStage, bool withCharacter) {
  const ViewSetup view = ViewerSceneView();
  target_->Clear(background);
  // One scene, so that the character's shadow falls on the stage.
  if (withStage && stage_.gpu) renderer_->Submit(*stage_.gpu, stagePose_, glm::mat4(1.0f), view);
  // The gpu test also guards the animator: LoadCharacter uploads only after the animator has been
  // made.
  if (withCharacter && character_.gpu) {
    renderer_->Submit(*character_.gpu, characterAnimator_->CurrentPose(), glm::mat4(1.0f), view);
  }
  // Has to come after the last Submit and before ReadPixels, so that the picture read back holds
  // everything submitted.
  renderer_->Flush();
  return target_->ReadPixels();
}

std::filesystem::path SaveFailingPicture(const PixelImage& picture, const std::string& name) {
  // Null when no test is running; the file name then has no prefix. Otherwise suite and test name
  // keep pictures from different tests apart.
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string prefix =
      test ? std::string(test->test_suite_name()) + "." + test->name() + "_" : std::string();
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / (prefix + name + ".png");
  // stb returns 0 on failure. That is reported as a test failure, but the path is returned all the
  // same.
  if (stbi_write_png(file.string().c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                     picture.width * 4) == 0) {
    ADD_FAILURE() << "cannot write " << file;
  }
  return file;
}

// Counts a pixel once however many of its channels differ. Only the length both images share is
// compared, and a trailing piece shorter than 4 bytes is left out.
size_t CountDifferingPixels(const PixelImage& a, const PixelImage& b) {
  size_t differing = 0;
  for (size_t i = 0; i + 4 <= std::min(a.rgba.size(), b.rgba.size()); i += 4) {
    if (!std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i])) ++differing;
  }
  return differing;
}

void ExpectSamePicture(const PixelImage& expected, const PixelImage& actual,
                       const std::string& name) {
  // ASSERT_EQ returns from this function only: pictures of different sizes are reported without
  // being saved, and the calling test carries on.
  ASSERT_EQ(expected.width, actual.width) << name;
  ASSERT_EQ(expected.height, actual.height) << name;
  // Every byte has to match, alpha included; there is no tolerance.
  if (expected.rgba == actual.rgba) return;
  ADD_FAILURE() << name << ": " << CountDifferingPixels(expected, actual)
                << " pixels differ; pictures in "
                << SaveFailingPicture(expected, name + "_expected") << " and "
                << SaveFailingPicture(actual, name + "_actual");
}

}  // namespace gamelib::testing
