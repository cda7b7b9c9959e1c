#include "scene_renderer.h"

#include "anim/camera_motion.h"
#include "api/camera.h"

namespace render_scene {
namespace {

// The viewer's camera and clip range.
constexpr glm::vec3 kViewerEye{0.0f, 9.0f, -22.0f};
constexpr glm::vec3 kViewerTarget{0.0f, 10.0f, 0.0f};
constexpr float kNear = 0.1f;
constexpr float kFar = 10000.0f;

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(int width, int height, std::string& error) {
  std::unique_ptr<SceneRenderer> scene(new SceneRenderer());
  scene->width_ = width;
  scene->height_ = height;
  scene->target_ = gamelib::HeadlessTarget::Create(width, height, gamelib::ColorFormat::Rgba8,
                                                   gamelib::RenderSettings{}.antiAliasing);
  if (scene->target_) scene->renderer_ = gamelib::Renderer::Create();
  if (!scene->renderer_) {
    error = "no headless OpenGL 3.3 context on this machine (see the log above)";
    return nullptr;
  }
  return scene;
}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Upload(const Scene& scene, std::string& error) {
  const gamelib::MorphLayout stageLayout = gamelib::BuildMorphLayout(*scene.stage.model);
  stagePose_ = gamelib::MakeRestPose(*scene.stage.model, stageLayout);
  stage_ = renderer_->Upload(scene.stage, stageLayout);
  animator_ = std::make_unique<gamelib::ModelAnimator>(scene.character.model);
  if (scene.clip) slot_ = animator_->Attach(scene.clip);
  character_ = renderer_->Upload(scene.character, animator_->Layout());
  cameraKeys_ = scene.cameraKeys;
  if (!stage_ || !character_) {
    error = (stage_ ? scene.character.file : scene.stage.file).string() +
            ": the model does not fit the renderer (see the log above)";
    return false;
  }
  return true;
}

gamelib::ViewSetup SceneRenderer::ViewAt(float time) const {
  gamelib::ViewSetup view;
  view.viewportWidth = width_;
  view.viewportHeight = height_;
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  if (cameraKeys_.empty()) {
    view.view = gamelib::CameraView(kViewerEye, kViewerTarget);
    view.projection = gamelib::CameraProjection(aspect, kNear, kFar);
  } else {
    const gamelib::CameraPose pose = gamelib::SampleCameraKeys(cameraKeys_, time);
    view.view = gamelib::CameraPoseView(pose);
    view.projection = gamelib::CameraPoseProjection(pose, aspect, kNear, kFar);
  }
  return view;
}

gamelib::PixelImage SceneRenderer::Render(double time) {
  const float frameTime = static_cast<float>(time);
  if (slot_ >= 0) animator_->SetTime(slot_, frameTime);
  const gamelib::ViewSetup view = ViewAt(frameTime);
  target_->Clear(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  // One scene, so that the character's shadow falls on the stage.
  renderer_->Submit(*stage_, stagePose_, glm::mat4(1.0f), view);
  renderer_->Submit(*character_, animator_->CurrentPose(), glm::mat4(1.0f), view);
  renderer_->Flush();
  return target_->ReadPixels();
}

}  // namespace render_scene
