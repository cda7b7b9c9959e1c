// Engine scenes drawn into a program window's scene target.
#include "api/engine_access.h"
#include "api/gpu_model_copies.h"
#include "api/scene_drawing.h"
#include "api/scene_view_setup.h"
#include "gamelib/window_view.h"
#include "render/renderer.h"
#include "targets/app_window.h"

namespace gamelib::engine {

struct WindowView::Impl {
  // Not owned: the window must outlive this view.
  AppWindow* window = nullptr;
  std::unique_ptr<Renderer> renderer;
  GpuModelCopies copies;

  ~Impl() {
    // The copies are cleared before the renderer is discarded. The renderer is null when Create
    // gave up early, hence the test.
    copies.Clear();
    if (renderer) renderer->Discard();
  }
};

WindowView::WindowView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowView::WindowView(WindowView&&) noexcept = default;
WindowView& WindowView::operator=(WindowView&&) noexcept = default;
WindowView::~WindowView() = default;

Result<WindowView> WindowView::Create(Window& window) {
  auto impl = std::make_unique<Impl>();
  // Another kind of Window gives null here, so no renderer is made and the single test below
  // catches both failures.
  impl->window = dynamic_cast<AppWindow*>(&window);
  if (impl->window != nullptr) impl->renderer = Renderer::Create();
  if (!impl->renderer) return Status::Failure("the window's OpenGL context cannot draw scenes");
  return WindowView(std::move(impl));
}

Status WindowView::Prepare(const Model& model) {
  return PrepareModel(model, impl_->copies, *impl_->renderer);
}

Status WindowView::Draw(const Scene& scene) {
  // Preparing comes before the target is bound and filled, so a scene that cannot be prepared
  // leaves the window's picture untouched.
  if (Status ready = PrepareScene(scene, impl_->copies, *impl_->renderer); !ready) return ready;
  if (!impl_->window->BindSceneTarget()) return Status::Failure("the window has no graphics");
  // A transparent background shows the window's black behind it.
  const Color& back = scene.background;
  // Multiplying by alpha is blending over black: red 0.8 with alpha 0.5 fills with 0.4.
  impl_->window->FillScene(back.r * back.a, back.g * back.a, back.b * back.a);
  DrawSceneModels(scene,
                  CameraViewSetup(scene.camera, impl_->window->Width(), impl_->window->Height()),
                  impl_->copies, *impl_->renderer);
  impl_->window->SetSceneDepthChanges(impl_->renderer->TakeDepthChanges());
  return {};
}

}  // namespace gamelib::engine
