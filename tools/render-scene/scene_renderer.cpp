#include "scene_renderer.h"

namespace render_scene {
namespace engine = gamelib::engine;
namespace {

// The viewer's camera and clip range.
constexpr engine::Vec3 kViewerEye{0.0f, 9.0f, -22.0f};
constexpr engine::Vec3 kViewerTarget{0.0f, 10.0f, 0.0f};
constexpr float kNear = 0.1f;
constexpr float kFar = 10000.0f;

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(int width, int height,
                                                     engine::AntiAliasing antiAliasing,
                                                     std::string& error) {
  engine::Result<engine::HeadlessView> view =
      engine::HeadlessView::Create(width, height, antiAliasing);
  if (!view) {
    error = view.Error();
    return nullptr;
  }
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(*view)));
}

bool SceneRenderer::Upload(const Scene& scene, std::string& error) {
  stage_ = scene.stage;
  character_ = scene.character;
  camera_ = scene.camera;
  for (const engine::Actor* actor : {&*stage_, &*character_}) {
    const engine::Status prepared = view_.Prepare(actor->GetModel());
    if (!prepared) {
      error = prepared.Error();
      return false;
    }
  }
  return true;
}

engine::Camera SceneRenderer::CameraAt(float time) const {
  if (camera_) return camera_->CameraAt(time, kNear, kFar);
  engine::Camera camera;
  camera.eye = kViewerEye;
  camera.target = kViewerTarget;
  camera.nearDistance = kNear;
  camera.farDistance = kFar;
  return camera;
}

std::optional<gamelib::PixelImage> SceneRenderer::Render(double time, std::string& error) {
  const auto frameTime = static_cast<float>(time);
  character_->PoseAt(frameTime);
  // One scene, so that the character's shadow falls on the stage.
  const engine::SceneModel models[] = {{&*stage_}, {&*character_}};
  engine::Scene scene;
  scene.models = models;
  scene.camera = CameraAt(frameTime);
  engine::Result<gamelib::PixelImage> picture = view_.Draw(scene);
  if (!picture) {
    error = picture.Error();
    return std::nullopt;
  }
  return std::move(*picture);
}

}  // namespace render_scene
