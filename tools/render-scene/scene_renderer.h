// Draws the loaded scene headless at a motion time: the stage in its rest pose and the characters
// posed at that time, on the background, through the camera motion at that time or the viewer's
// fixed camera, lit by the light motion at that time or the default light.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gamelib/engine.h"
#include "scene_loading.h"

namespace render_scene {

class SceneRenderer {
 public:
  // Null, with `error` set, when this machine has no headless OpenGL.
  static std::unique_ptr<SceneRenderer> Create(int width, int height,
                                               gamelib::engine::AntiAliasing antiAliasing,
                                               std::string& error);

  // Puts the models on the GPU; keeps its own copies of the scene's actors. False with `error`
  // naming the model.
  bool Upload(const Scene& scene, std::string& error);
  // The picture at motion frame `time`; nothing, with `error`, when it cannot be drawn.
  std::optional<gamelib::PixelImage> Render(double time, std::string& error);

 private:
  explicit SceneRenderer(gamelib::engine::HeadlessView view) : view_(std::move(view)) {}
  gamelib::engine::Camera CameraAt(float time) const;

  gamelib::engine::HeadlessView view_;
  std::vector<gamelib::engine::Actor> actors_;  // the stage first, if any, then the characters
  size_t firstCharacter_ = 0;
  std::optional<gamelib::engine::Motion> camera_;
  std::optional<gamelib::engine::Motion> light_;
  gamelib::engine::Color background_;
};

}  // namespace render_scene
