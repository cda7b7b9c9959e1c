/*
 * Turns a loaded Scene into pictures, one motion time at a time. Create opens the headless view,
 * Upload copies the actors, camera, light and background out of the Scene and prepares the models
 * in that view, and Render poses the characters and draws everything. Upload has to come before
 * Render, which draws only what Upload stored.
 */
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
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(*view)));
}

bool SceneRenderer::Upload(const Scene& scene, std::string& error) {
  actors_.clear();
  if (scene.stage) actors_.push_back(*scene.stage);
  // 1 with a stage and 0 without: the index from which Render poses actors.
  firstCharacter_ = actors_.size();
  actors_.insert(actors_.end(), scene.characters.begin(), scene.characters.end());
  camera_ = scene.camera;
  light_ = scene.light;
  background_ = scene.background;
  for (const engine::Actor& actor : actors_) {
    const engine::Status prepared = view_.Prepare(actor.GetModel());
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
  // Narrowed once, so the poses, camera and light are all taken at the same float time.
  const auto frameTime = static_cast<float>(time);
  std::vector<engine::SceneModel> models;
  for (size_t i = 0; i < actors_.size(); ++i) {
    if (i >= firstCharacter_) actors_[i].PoseAt(frameTime);
    // Points into actors_, which must not grow or shrink until the picture is drawn.
    models.push_back({&actors_[i]});
  }
  // One scene, so that each character's shadow falls on the stage and the others.
  engine::Scene scene;
  scene.models = models;
  scene.camera = CameraAt(frameTime);
  if (light_) scene.light = light_->LightAt(frameTime);
  scene.background = background_;
  engine::Result<gamelib::PixelImage> picture = view_.Draw(scene);
  if (!picture) {
    error = picture.Error();
    return std::nullopt;
  }
  // Moves the pixels out of the result instead of copying the whole image.
  return std::move(*picture);
}

}  // namespace render_scene
