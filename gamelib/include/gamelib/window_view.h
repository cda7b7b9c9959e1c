// WindowView: engine scenes (gamelib/engine.h) drawn into a program's window
// (gamelib/window.h), across the whole window with its aspect, with the library's whole look:
// shadows, outlines, smoothed edges.
//
//   auto view = gamelib::engine::WindowView::Create(*window);
//   each frame: window->BeginFrame(); view->Draw(scene); ...overlays...; window->Present();
//
// The view belongs to the window's thread and must go before the window does.
#pragma once

#include <memory>

#include "gamelib/engine.h"
#include "gamelib/window.h"

namespace gamelib::engine {

class WindowView {
 public:
  // Fails when the window's OpenGL context lacks what the renderer needs (the log says why).
  static Result<WindowView> Create(Window& window);
  WindowView(WindowView&&) noexcept;
  WindowView& operator=(WindowView&&) noexcept;
  ~WindowView();

  // Puts the model's copy on the GPU now rather than at its first Draw.
  Status Prepare(const Model& model);
  // Draws the scene into this frame of the window. Fails as HeadlessView::Draw does.
  Status Draw(const Scene& scene);

  struct Impl;

 private:
  explicit WindowView(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gamelib::engine
