// Draws the loaded scene headless at a motion time: the stage in its rest pose, then the
// character posed at that time, on black, through the camera motion at that time or the viewer's
// fixed camera.
#pragma once

#include <memory>
#include <string>

#include "anim/model_animator.h"
#include "targets/headless_target.h"
#include "render/renderer.h"
#include "scene_loading.h"

namespace render_scene {

class SceneRenderer {
 public:
  // Null, with `error` set, when this machine has no headless OpenGL.
  static std::unique_ptr<SceneRenderer> Create(int width, int height, std::string& error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Uploads both models; keeps what it needs of `scene`. False with `error` naming the model.
  bool Upload(const Scene& scene, std::string& error);
  gamelib::PixelImage Render(double time);

 private:
  SceneRenderer() = default;
  gamelib::ViewSetup ViewAt(float time) const;

  int width_ = 0;
  int height_ = 0;
  // Declared before what the renderer made, so they go away after it.
  std::unique_ptr<gamelib::HeadlessTarget> target_;
  std::unique_ptr<gamelib::Renderer> renderer_;
  std::unique_ptr<gamelib::GpuModel> stage_;
  gamelib::Pose stagePose_;
  std::unique_ptr<gamelib::GpuModel> character_;
  std::unique_ptr<gamelib::ModelAnimator> animator_;
  int slot_ = -1;
  std::vector<gamelib::CameraKey> cameraKeys_;
};

}  // namespace render_scene
